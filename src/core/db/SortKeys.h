#pragma once

#include "db/Schema.h"
#include "db/SqlStatement.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Database;

// Keeps the sort-key columns of a table (Schema::sortKeys) in step with their texts. Every statement
// that writes a text column with a sort key writes the key too: the record stores through
// TableColumns, the others through these functions.
class SortKeys {
public:
    // The sort key stored for a text: null for a null text (or a null QString), as the text is stored.
    static QVariant of(const QVariant& text);

    // The sort keys of the table, in the order of their text columns.
    static QList<SortKeyDef> ofTable(const QString& table);

    // Writes the sort keys of every row of the table, reading and writing a batch of rows at a time;
    // `progress` hears the number of rows done after each batch. Part of the caller's transaction.
    static bool fillTable(Database& db, const QString& table,
                          const std::function<void(qint64 done)>& progress = {});

    // Makes every sort key of the database anew when they were made under another version of the
    // collation than the program's (or the version is not recorded), in one transaction, and records
    // the version: keys of one database always follow one collation. False when that fails.
    static bool ensureCurrent(Database& db);
    // Records the collation version the keys of the database follow. Part of the caller's transaction.
    static bool recordVersion(Database& db);

    // Writes the column's sort key in the rows meeting the condition (on the table's own columns),
    // one statement for each distinct text among them.
    static bool refresh(Database& db, const QString& table, const QString& column,
                        const SqlStatement& condition);
};
