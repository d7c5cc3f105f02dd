#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// A code that identifies a row of its table is unique without regard to case: a unique index on the
// code column that leaves blank codes out (imported rows may lack one), so that two workstations saving
// the same code at the same moment cannot both store it. A database whose rows already repeat a code
// keeps working without the index; the index is made at the first open after the repeats are gone.
// One such index exists per kind of code: equipment numbers (SETs.F_code) and part codes
// (t_goods.F_code).
class UniqueCodeIndex {
public:
    static const UniqueCodeIndex& equipmentNumbers();
    static const UniqueCodeIndex& partCodes();
    static const QList<const UniqueCodeIndex*>& all();

    const QString& indexName() const { return m_indexName; }
    const QString& table() const { return m_table; }

    // Makes the index when it is missing. False when it cannot be made: *duplicates (when given)
    // then lists the repeated codes, or is empty when the database failed (reason in lastError()).
    bool ensure(Database& db, QStringList* duplicates = nullptr) const;

    // The codes that more than one row carries, in order.
    QStringList duplicates(Database& db) const;

    // What the operator is told about repeated codes: the first few and how many there are.
    QString duplicatesText(const QStringList& codes) const;

private:
    UniqueCodeIndex(QString indexName, QString table, QString codeName, QString holders);

    QString m_indexName;
    QString m_table;
    QString m_codeName; // what the code is called: "设备编号"
    QString m_holders;  // what carries it, counted: "多台设备"
};
