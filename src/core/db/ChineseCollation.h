#pragma once

#include <QCollator>

// The order of texts as Chinese users expect it: Chinese characters by their pinyin (the Chinese
// collation of ICU), Latin letters without regard to case. Every sort of texts in the program's
// memory goes through it, whatever the machine's language.
class ChineseCollation {
public:
    static QCollator collator();
};
