#pragma once

#include "db/RecordSet.h"
#include "parts/PartsListTarget.h"

#include <QString>
#include <QVariant>

class Database;

// The spare parts used by the current maintenance or repair record (t_BYdetail or t_WXdetail rows
// carrying the record's group number). The list follows the record list, and a change of a row's
// quantity or price sets its amount to quantity × price at once.
//
// While an edit dialog works on one record the list stops following: it holds that record's parts,
// or no rows for a new record, until follow() links it to the record list again. The parts picker
// appends to the rows it holds.
class PartsUsedList : public PartsListTarget {
public:
    // The table is T_BYdetail or T_WXdetail; records is the list of maintenance or repair records.
    PartsUsedList(Database& db, const QString& table, RecordSet& records);

    RecordSet& rows() { return m_rows; }
    const QString& table() const { return m_table; }

    // Stops following and holds the parts of the record with that group number.
    bool holdRecord(const QVariant& groupNumber);
    // Stops following and holds no rows, ready for a new record.
    bool holdNewRecord();
    // Follows the record list again and reads the parts of its current record.
    bool follow();

    // Appends a row for the part to the rows held, not yet written: they are saved with the record.
    bool appendPart(const CatalogPart& part) override;

private:
    bool hold(const QVariant& groupNumber);
    QString statement() const;

    RecordSet m_rows;
    RecordSet& m_records;
    QString m_table;
};
