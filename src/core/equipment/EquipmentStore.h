#pragma once

#include "db/RecordTable.h"
#include "db/TableColumns.h"
#include "db/TableRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DataServices;

// Every statement that reads an equipment item for editing or writes equipment rows: load, save
// (insert or update), delete with the item's accessories, documents and pictures, removal of empty
// imported rows, and the batch change of type or department. Writes of more than one statement run
// in one transaction; refusals and failures are shown through the messages. The store asks no
// questions: the window (or the command) asks the operator first and calls the store only to write.
class EquipmentStore {
public:
    explicit EquipmentStore(DataServices& services);

    // The columns of SETs an item is read and written with; the custom text fields are kept as typed.
    static const TableColumns& columns();

    // The drop-down lists of the edit form.
    enum class Choice { Unit, UseStatus, UseEmp, OperEmp };
    // What a check before saving found.
    enum class Problem { None, NoName, NoCode, DuplicateCode, Failed };
    // The path columns a batch change can set.
    enum class PathColumn { Type, Department };
    enum class Outcome { Done, Refused, Failed };

    // The item with that F_ID; nothing when there is none or the statement failed (then the error
    // is shown).
    std::optional<TableRecord> load(qint64 id);

    // Refuses a record without name or code, or whose code another item already has (the record's
    // own id, 0 for a new item, is not "another"). Shows the refusal and says which it was.
    Problem check(const TableRecord& record);

    // Inserts a record whose id is 0 (setting id and F_mainID to the key the row received) or updates
    // the row with the record's id, in one transaction. A failure rolls back and shows
    // saveFailedText(), or duplicateCodeText() when another item holds the number by then (saved
    // from another workstation after the check: the database keeps numbers unique).
    bool save(TableRecord& record);

    // Deletes the item's accessories, documents and pictures and the item in one transaction; its
    // events stay. The picture files in the images folder go with their rows. An item that is gone
    // already counts as deleted. A failure rolls back and shows deleteFailedText(), or
    // pictureFilesFailedText() when a picture file cannot be deleted (then nothing is).
    bool deleteItem(qint64 id, const QString& imagesFolder);

    // Deletes the items whose code and name are both empty, null or blank (left by an import).
    bool clearEmptyRows();

    // Sets the type or department of the items to the path, all items in one transaction. Refuses a
    // blank path and an empty selection. An operator restricted to a department can neither move an
    // item to a department outside it nor change an item listed outside it.
    Outcome changePath(PathColumn column, const QList<qint64>& ids, const QString& path);

    // Replaces the items by the values the drop-down offers.
    void fillChoices(Choice choice, QStringList& items);

    static QString saveFailedText();
    static QString deleteFailedText();
    static QString pictureFilesFailedText();
    static QString duplicateCodeText();

private:
    // Whether another item holds the record's number; nothing when the database failed.
    std::optional<bool> hasDuplicateCode(const TableRecord& record);

    DataServices& m_services;
    RecordTable m_table;
};
