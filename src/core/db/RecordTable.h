#pragma once

#include "db/TableColumns.h"

#include <functional>
#include <optional>

class DataServices;

// Reads and writes the records of one table by its column description: one row by its key, and a
// save that inserts a new record or updates the row of a saved one in one transaction.
class RecordTable {
public:
    RecordTable(DataServices& services, const TableColumns& columns);

    // The row with that F_ID; nothing when there is none or the statement failed (then the error is
    // shown).
    std::optional<TableRecord> load(qint64 id);

    // Writes the record as TableColumns::written gives it: inserts a record whose id is 0 (setting its
    // id to the key the row received, then running afterInsert, if given, in the same transaction) or
    // updates the row with the record's id as it was read (its version), counting its version up. A
    // failure rolls back and leaves the record as it was; a row changed or deleted since it was read is
    // said so (changedText(), deletedText()), any other failure shows failedText as an error (nothing
    // when it is empty: the caller then says why, after asking lastFailure()).
    bool save(TableRecord& record, const QString& failedText,
              const std::function<bool(TableRecord&)>& afterInsert = {});

    // Why the last save failed.
    enum class Failure { None, Engine, Changed, Deleted };
    Failure lastFailure() const { return m_failure; }

    static QString changedText();
    static QString deletedText();

private:
    bool insert(TableRecord& record);
    bool update(TableRecord& record);

    DataServices& m_services;
    const TableColumns& m_columns;
    Failure m_failure = Failure::None;
};
