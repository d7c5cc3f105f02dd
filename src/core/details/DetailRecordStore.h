#pragma once

#include "db/RecordTable.h"
#include "db/TableRecord.h"
#include "details/DetailKind.h"

#include <QStringList>

#include <optional>

class DataServices;

// Every statement that reads or writes the accessory or document rows of an item, for the kind it is
// made with: load one row, check it, save it (insert or update) in one transaction, and the values of
// the code lists its drop-downs offer.
class DetailRecordStore {
public:
    DetailRecordStore(DataServices& services, const DetailKind& kind);

    const DetailKind& kind() const { return m_kind; }

    // A new row of the item (F_mainID): texts empty, numbers 0, dates today.
    TableRecord blank(qint64 mainId) const;

    // The row with that F_ID; nothing when there is none or the statement failed (then the error is
    // shown). A stored date before 1901-08-14 (no date) comes back as an invalid date.
    std::optional<TableRecord> load(qint64 id);

    // Refuses a record whose required column is blank after trimming: shows the kind's refusal.
    bool check(const TableRecord& record);

    // Trims the texts the kind trims, then inserts a record whose id is 0 (setting its id to the key
    // the row received) or updates the row with the record's id, in one transaction. A failure, also
    // an update that finds no row, rolls back and shows saveFailedText(); the record stays as it was.
    bool save(TableRecord& record);

    // Replaces the items by the non-blank names of one code list (t_code.F_type, e.g. "unit").
    void fillChoices(const QString& codeList, QStringList& items);

    static QString saveFailedText();

private:
    DataServices& m_services;
    const DetailKind& m_kind;
    RecordTable m_table;
};
