#pragma once

#include "db/TableColumns.h"
#include "db/TableRecord.h"
#include "events/EventKind.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DataServices;

// Reads and writes the event records of one kind, with the parts they used, for one variant of the
// edit dialog: the manager's, which chooses the item by its number, or the item tab's, whose records
// belong to the item shown (an update leaves their item as stored).
//
// A maintenance or repair record carries a group number (F_mainID) that its parts rows share. A new
// record takes its own key as its group number inside the transaction that writes it, so two
// workstations adding at once never share a group; should an older record already hold that number,
// the record takes the next number after the largest. A record without a group (empty or <= 0) gets
// one the same way when it is saved. The record and its parts are written in one transaction: the
// parts rows stored for the group are replaced by the list's rows, leaving out rows with no code, no
// name and no quantity.
class EventRecordStore {
public:
    enum class Variant { Manager, Tab };

    EventRecordStore(DataServices& services, const EventKind& kind, Variant variant);

    const EventKind& kind() const { return m_kind; }

    // A new record: texts empty, numbers 0, the event's date today, optional dates not given.
    TableRecord blank() const;
    std::optional<TableRecord> load(qint64 id);
    // The parts rows of the group, in the order they were written; nullopt when reading failed.
    std::optional<QList<TableRecord>> parts(const QVariant& group);
    // A parts row with no values yet.
    TableRecord blankPart() const;

    // An item an event can belong to: its link key, number and name.
    struct Item {
        qint64 mainId = 0;
        QString code;
        QString name;
    };
    // The item with exactly that number (trimmed, without regard to case) among those the operator may
    // see; nothing when there is none or the statement failed (then the error is shown).
    std::optional<Item> findItem(const QString& code);

    // Checks the record before it is saved: the variant's required field, then, where the variant
    // chooses the item, the item number, looked up exactly among the items the operator may see and
    // written into the record with the item's key and name. Shows why a record is refused and returns
    // the column whose box should take the focus; empty when the record may be saved.
    QString check(TableRecord& record);

    // Writes the record (insert when its id is 0, else update) and its parts in one transaction, the
    // operator and the day of the save with it; a change is saved as not approved. An approved change
    // and a record changed or deleted meanwhile are refused. A failure writes nothing and leaves the
    // record and the parts as they were.
    bool save(TableRecord& record, QList<TableRecord>& parts);

    // Deletes the record, a maintenance or repair record with its whole group and parts, a change only
    // while it is not approved. False after a failure or a refusal, said to the operator.
    bool remove(qint64 id, const QVariant& group);

    static QString saveFailedText() { return QStringLiteral("保存失败，请检测数据库连接！"); }
    static QString approvedNoModifyText() { return QStringLiteral("此变更已经经过批准，不能修改！"); }
    static QString approvedNoDeleteText() { return QStringLiteral("此变更已经经过批准，不能删除！"); }
    static QString chooseItemText() { return QStringLiteral("请先选择设备！"); }

private:
    bool picksItem() const;
    bool isApproved(qint64 id);
    // The group number a record with that key takes.
    std::optional<qint64> newGroup(qint64 id);
    bool writeParts(qint64 group, QList<TableRecord>& parts);

    DataServices& m_services;
    const EventKind& m_kind;
    Variant m_variant;
    TableColumns m_columns;
    std::optional<TableColumns> m_partColumns;
};
