#pragma once

#include "db/RecordTable.h"
#include "db/TableColumns.h"
#include "db/TableRecord.h"

#include <QStringList>

#include <optional>

class DataServices;

// Every statement that reads a part of the parts catalogue (t_goods) for editing or writes the
// catalogue: load, check, save (insert or update) and delete. A part's code is unique without regard
// to case: checked inside the save's transaction and kept so by the database, whoever saved first. The
// stock is written only when a part is added (its opening stock); afterwards only receipts and returns
// change it (StockMovements), so an edit never undoes one made meanwhile. A new code is carried to the
// part's movements and to the parts rows of maintenance and repair records in the same transaction.
// Refusals and failures are shown through the messages; the store asks no questions.
class PartStore {
public:
    explicit PartStore(DataServices& services);

    // The columns of t_goods a part is read and written with: the remarks are kept as typed, the stock
    // is written by the insert only.
    static const TableColumns& columns();

    // What a check or a save found, in the order the checks run.
    enum class Problem {
        None,
        NoCode,
        NoName,
        IssuePrice,
        PurchasePrice,
        NoCategory,
        NegativeStock,
        DuplicateCode,
        Failed
    };
    // The drop-down lists of the edit form and the catalogue's filter.
    enum class Choice { Category, Unit };

    // Texts empty, prices and stock 0.
    TableRecord blank() const;
    // The part with that F_ID; nothing when there is none or the statement failed (then the error is
    // shown).
    std::optional<TableRecord> load(qint64 id);

    // Refuses a record without code or name, with a price that is not above 0, without category, or
    // (a new part) with a negative opening stock. Shows the refusal (information) and says which it was.
    Problem check(const TableRecord& record);

    // Inserts a record whose id is 0 (setting its id) or updates the row with the record's id as it was
    // read, writing the lowest discount as 0, in one transaction that first makes sure no other part
    // holds the code. A code held elsewhere shows duplicateCodeText(); a row changed or deleted since it
    // was read is said so; any other failure shows saveFailedText(). Nothing is written then.
    Problem save(TableRecord& record);

    // Deletes the part; its movements and the records that name its code stay. False when the delete
    // failed (the error is shown).
    bool remove(qint64 id);

    // Replaces the items by the values of the code list behind the drop-down.
    void fillChoices(Choice choice, QStringList& items);

    static QString duplicateCodeText();
    static QString saveFailedText();

private:
    // Whether another part holds the record's code; nothing when the database failed.
    std::optional<bool> hasDuplicateCode(const TableRecord& record);
    // The code the part's row holds: empty when there is no such row, nothing when the database failed.
    std::optional<QString> storedCode(qint64 id);
    // Writes the part's new code into the rows that name its old one.
    bool carryCode(const QString& oldCode, const QString& newCode);

    DataServices& m_services;
    RecordTable m_table;
};
