#pragma once

#include "db/ColumnType.h"

#include <QList>
#include <QString>

class Database;

struct ColumnDef {
    QString name;
    ColumnType type;
    int length = 0; // maximum characters of a text column; 0 = unlimited
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;

    const ColumnDef* column(const QString& columnName) const; // matched without regard to case
};

// A column the program keeps beside a text column: the text's sort key (ChineseCollation::sortKey), so
// that the engine orders rows by it, comparing bytes, the way Chinese users expect the texts ordered.
struct SortKeyDef {
    QString table;
    QString column; // the text column
    QString key;    // the column holding its sort key
};

struct IndexDef {
    QString name;
    QString table;
    QString columns; // column list as written in CREATE INDEX
};

// Every table and column of the program's database, and the indexes that pay for themselves.
// Table and column names are matched without regard to case.
class Schema {
public:
    static int currentVersion();
    static QString metaTable();
    // The column of every table that counts the updates of its row: a save applies only to the version
    // it loaded, so that a change made meanwhile by another workstation is never overwritten unseen.
    static QString rowVersionColumn();

    static const QList<TableDef>& tables();
    static const QList<IndexDef>& indexes();
    // The sort-key columns of every table, in the order of their text columns.
    static const QList<SortKeyDef>& sortKeys();
    // The sort-key column of the table's column, as the schema spells it; empty when it has none.
    static QString sortKeyOf(const QString& table, const QString& column);
    static const TableDef* table(const QString& name); // nullptr when the table is unknown

    // The table's name as the schema spells it, or empty when unknown: the whitelist for statements
    // whose table name varies.
    static QString knownTable(const QString& name);

    // A column name as the schema spells it in the table (or, without a table, in the first table that
    // has it), found without regard to case; the name as given when unknown. A server reports every
    // unquoted name in lower case.
    static QString columnSpelling(const QString& name, const TableDef* table = nullptr);

    // Creates every table, index and the meta table with the current version, in one transaction.
    static bool create(Database& db);

    // The schema version stored in the database; 0 when it cannot be read.
    static int storedVersion(Database& db);

    // Brings an older database up to the current version, one numbered step per transaction.
    static bool upgrade(Database& db);

    // Why a database whose stored version is `found` cannot be opened by this program: names the
    // version found and the versions expected.
    static QString versionMismatchText(int found);
};
