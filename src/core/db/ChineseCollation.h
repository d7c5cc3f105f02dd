#pragma once

#include <QByteArray>
#include <QCollator>
#include <QString>

// The order of texts as Chinese users expect it: Chinese characters by their pinyin (the Chinese
// collation of ICU), Latin letters without regard to case. Every sort of texts in the program's
// memory goes through it, whatever the machine's language.
class ChineseCollation {
public:
    static QCollator collator();

    // The text's sort key in the same order: two keys compared byte by byte (as the database engines
    // compare BLOB and bytea values) order their texts as collator() does, and texts the collator holds
    // equal have equal keys. Lists ordered in SQL store it beside the text.
    static QByteArray sortKey(const QString& text);

    // A byte string above the key of every text that begins with `text` (the text's letters followed
    // by any others, in any letter case): such keys lie from sortKey(text) up to it, both included.
    static QByteArray prefixUpperBound(const QString& text);

    // The version of the collation the keys follow (ICU's rules and data): keys made under another
    // version may order differently and must be made anew.
    static QString version();
};
