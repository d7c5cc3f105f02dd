#pragma once

#include <QStringList>

class Database;

// Finds the equipment rows whose stored sort keys do not match their texts.
class SortKeyCheck {
public:
    // "F_ID column" for every row and text column whose sort key is not the text's key (null for a
    // null text); empty when every key is kept.
    static QStringList staleKeys(Database& db);
};
