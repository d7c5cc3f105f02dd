/*
 * Loads, checks, saves and deletes one kind's event records and their parts rows through the
 * shared data services. check() runs before save(): it refuses a record that lacks the required
 * field. Where the variant picks the item, it also resolves the typed number through findItem()
 * and writes the item's key, number and name into the record. save() writes a copy of the record
 * inside one transaction, gives a record with parts a group number through newGroup() and replaces
 * the group's parts through writeParts(). Only after the commit does it copy the results back into
 * the caller's record and list. remove() chooses a group deletion, a plain delete or an
 * approval-guarded delete by the kind.
 */
#include "events/EventRecordStore.h"

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/Session.h"
#include "db/Database.h"
#include "db/RecordTable.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "details/EventGroupDeletion.h"
#include "equipment/EquipmentQuery.h"

#include <QSqlQuery>

namespace {

// The group column links a record to its parts rows; the approver and approval date are emptied on
// every save of an approvable kind.
const QString groupColumn = QStringLiteral("F_mainID");
const QString approverColumn = QStringLiteral("F_PZemp");
const QString approvalDateColumn = QStringLiteral("F_PZdate");

// The kind's item link, number and name; the item tab that does not pick its item passes these as
// the third column list of its record columns.
QStringList itemColumns(const EventKind& kind) {
    return {kind.equipmentColumn, QStringLiteral("F_SETcode"), QStringLiteral("F_SETname")};
}

// A parts row counts as blank, and is not written, when its code and name are empty after trimming
// and its quantity is 0.
bool isBlankPart(const TableRecord& part) {
    return part.text(QStringLiteral("F_PJcode")).trimmed().isEmpty() &&
           part.text(QStringLiteral("F_PJname")).trimmed().isEmpty() &&
           part.number(QStringLiteral("F_amount")) == 0;
}

} // namespace

EventRecordStore::EventRecordStore(DataServices& services, const EventKind& kind, Variant variant)
    : m_services(services), m_kind(kind), m_variant(variant),
      m_columns(kind.table, {},
                variant == Variant::Tab && !kind.tabPicksEquipment ? itemColumns(kind) : QStringList()) {
    // Only kinds with parts get part columns; without them blankPart() gives an empty row and
    // parts() an empty list, never a failure.
    if (kind.hasParts())
        m_partColumns.emplace(kind.partsTable, QStringList(), QStringList{groupColumn});
}

bool EventRecordStore::picksItem() const {
    return m_variant == Variant::Manager || m_kind.tabPicksEquipment;
}

TableRecord EventRecordStore::blank() const {
    TableRecord record = m_columns.blank();
    record.set(m_kind.dateColumn, m_services.clock().today());
    return record;
}

std::optional<TableRecord> EventRecordStore::load(qint64 id) {
    return RecordTable(m_services, m_columns).load(id);
}

TableRecord EventRecordStore::blankPart() const {
    return m_partColumns ? m_partColumns->blank() : TableRecord();
}

std::optional<QList<TableRecord>> EventRecordStore::parts(const QVariant& group) {
    if (!m_partColumns)
        return QList<TableRecord>();
    // The columns in the order fromQuery() reads them.
    const QString statement = QStringLiteral("select F_ID, %1, %2 from %3 where F_mainID = ? order by F_ID")
                                  .arg(m_partColumns->names().join(QStringLiteral(", ")),
                                       Schema::rowVersionColumn(), m_kind.partsTable);
    QSqlQuery q;
    if (!m_services.openQuery(q, statement, {group}))
        return std::nullopt;
    QList<TableRecord> rows;
    while (q.next())
        rows << m_partColumns->fromQuery(q);
    return rows;
}

QString EventRecordStore::check(TableRecord& record) {
    // In the manager's variant the item name is required; the tab variant uses the kind's own
    // required column and message, also when it picks the item.
    const QString required =
        picksItem() && m_variant == Variant::Manager ? QStringLiteral("F_SETname") : m_kind.tabRequiredColumn;
    const QString requiredText = picksItem() && m_variant == Variant::Manager
                                     ? QStringLiteral("当前设备名称不能为空！")
                                     : m_kind.tabRequiredText;
    if (record.text(required).trimmed().isEmpty()) {
        m_services.messages().inform(requiredText);
        return required;
    }
    // Without item picking the record keeps its item as stored, so no lookup runs.
    if (!picksItem())
        return {};
    const std::optional<Item> item = findItem(record.text(QStringLiteral("F_SETcode")));
    if (!item) {
        m_services.messages().inform(chooseItemText());
        return QStringLiteral("F_SETcode");
    }
    // The record takes the found item's own values, so a number typed with surrounding blanks is
    // stored as the item holds it.
    record.set(m_kind.equipmentColumn, item->mainId);
    record.set(QStringLiteral("F_SETcode"), item->code);
    record.set(QStringLiteral("F_SETname"), item->name);
    return {};
}

std::optional<EventRecordStore::Item> EventRecordStore::findItem(const QString& code) {
    const QString number = code.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    // The item is the one whose number is in the box, as the operator may see it.
    QString statement = QStringLiteral("select F_mainID, F_code, F_name from SETs where F_code = ?");
    QVariantList params{number};
    const QString dept = m_services.session().operatorDept.trimmed();
    // A blank department sets no restriction; otherwise the item's using department must lie in
    // the operator's subtree.
    if (!dept.isEmpty()) {
        const SqlStatement within = EquipmentQuery::subtreeCondition(QStringLiteral("F_useDept"), dept);
        statement += QStringLiteral(" and ") + within.text;
        params << within.params;
    }
    QSqlQuery q;
    // Items sharing a number resolve to the one with the lowest F_ID; a failed statement and no
    // match both give nothing.
    if (!m_services.openQuery(q, statement + QStringLiteral(" order by F_ID"), params) || !q.next())
        return std::nullopt;
    return Item{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
}

bool EventRecordStore::isApproved(qint64 id) {
    // A record counts as approved when its approver is not blank after trimming; a missing record
    // or a failed read yields an empty text and so counts as not approved.
    return !m_services.database()
                .scalar(QStringLiteral("select F_PZemp from T_BGrec where F_ID = ?"), {id})
                .toString()
                .trimmed()
                .isEmpty();
}

std::optional<qint64> EventRecordStore::newGroup(qint64 id) {
    Database& db = m_services.database();
    // Counts other records already holding the key as their group. Example: key 57 unused gives
    // group 57; if another record holds 57 and the largest group is 80, the record gets 81.
    const QVariant taken = db.scalar(
        QStringLiteral("select count(*) from %1 where F_mainID = ? and F_ID <> ?").arg(m_kind.table),
        {id, id});
    if (!taken.isValid())
        return std::nullopt;
    if (taken.toLongLong() == 0)
        return id;
    const QVariant largest =
        db.scalar(QStringLiteral("select coalesce(max(F_mainID), 0) from %1").arg(m_kind.table));
    if (!largest.isValid())
        return std::nullopt;
    return std::max(largest.toLongLong(), id) + 1;
}

bool EventRecordStore::writeParts(qint64 group, QList<TableRecord>& parts) {
    Database& db = m_services.database();
    // All stored rows of the group go first, so rows removed from the list vanish; a failure
    // part-way returns false and save() rolls the transaction back.
    if (!db.execute(QStringLiteral("delete from %1 where F_mainID = ?").arg(m_kind.partsTable), {group}))
        return false;
    QList<TableRecord> kept;
    for (const TableRecord& part : parts) {
        if (isBlankPart(part))
            continue;
        TableRecord row = m_partColumns->written(part);
        row.set(groupColumn, group);
        if (!db.execute(m_partColumns->insertStatement(), m_partColumns->insertValues(row)))
            return false;
        // Each kept row takes its new key and version 0, and blank rows drop out of the list
        // handed back.
        row.id = db.lastInsertId();
        row.version = 0;
        kept << row;
    }
    parts = kept;
    return true;
}

bool EventRecordStore::save(TableRecord& record, QList<TableRecord>& parts) {
    // Works on copies so a failed save leaves the caller's record and parts untouched.
    TableRecord written = record;
    if (!m_kind.operatorColumn.isEmpty())
        written.set(m_kind.operatorColumn, m_services.session().operatorName);
    if (!m_kind.editDateColumn.isEmpty())
        written.set(m_kind.editDateColumn, m_services.clock().today());
    if (m_kind.isApprovable()) {
        // Saving a change of an approvable kind clears its approval, so every edit must be
        // approved again.
        written.set(approverColumn, QString(QLatin1String("")));
        written.set(approvalDateColumn, QDate());
    }
    QList<TableRecord> writtenParts = parts;

    Database& db = m_services.database();
    Transaction transaction(db);
    if (!transaction.isActive()) {
        m_services.messages().error(saveFailedText());
        return false;
    }
    // The approval is read inside the transaction, so an approval committed elsewhere before this
    // point refuses the update.
    if (m_kind.isApprovable() && written.id != 0) {
        if (isApproved(written.id)) {
            transaction.rollback();
            m_services.messages().error(approvedNoModifyText());
            return false;
        }
    }
    bool partsFailed = false;
    // Runs after the record row is written. A record without a positive group number gets one from
    // its key, stored on the row and in the record, and then the parts are rewritten. Each failure
    // sets partsFailed and returns false.
    const auto group = [&](TableRecord& saved) {
        if (!m_kind.hasParts())
            return true;
        qint64 number = saved.integer(groupColumn);
        if (number <= 0) {
            const std::optional<qint64> assigned = newGroup(saved.id);
            if (!assigned ||
                !db.execute(QStringLiteral("update %1 set F_mainID = ? where F_ID = ?").arg(m_kind.table),
                            {*assigned, saved.id}))
                return !(partsFailed = true);
            number = *assigned;
            saved.set(groupColumn, number);
        }
        partsFailed = !writeParts(number, writtenParts);
        return !partsFailed;
    };
    RecordTable table(m_services, m_columns);
    bool saved = false;
    if (written.id == 0) {
        // A new record must not carry a copied group number; with it cleared the callback assigns
        // one from the inserted key.
        if (m_kind.hasParts())
            written.set(groupColumn, QVariant());
        // For an insert the group step runs as table.save()'s callback; for an update it runs only
        // after the row saved.
        saved = table.save(written, saveFailedText(), group);
    } else {
        saved = table.save(written, saveFailedText()) && group(written);
        // The message here covers only a failed group step; the row write's own failure text goes
        // to table.save().
        if (!saved && partsFailed)
            m_services.messages().error(saveFailedText());
    }
    // When the write succeeded but the commit failed, nothing has reported it yet, so the message
    // is shown here.
    if (!saved || !transaction.commit()) {
        transaction.rollback();
        if (saved)
            m_services.messages().error(saveFailedText());
        return false;
    }
    // The caller sees the group number, new part keys and versions only after the commit.
    record = written;
    parts = writtenParts;
    return true;
}

bool EventRecordStore::remove(qint64 id, const QVariant& group) {
    if (m_kind.hasParts()) {
        // Kinds with parts delete through the group deletion with the group and the key; any kind
        // with parts other than maintenance is handled as a repair.
        return EventGroupDeletion(m_services)
            .remove(m_kind.id == EventKind::Id::Maintenance ? EventGroupDeletion::Kind::Maintenance
                                                            : EventGroupDeletion::Kind::Repair,
                    group, id);
    }
    if (!m_kind.isApprovable())
        return m_services.deleteById(m_kind.table, id);
    // A change goes only while it is not approved, whatever another workstation did meanwhile.
    Database& db = m_services.database();
    // The approval condition sits in the delete itself, so a record approved on another
    // workstation is not removed.
    QSqlQuery q = db.run(
        QStringLiteral("delete from T_BGrec where F_ID = ? and trim(coalesce(F_PZemp, '')) = ''"), {id});
    if (!q.isActive()) {
        m_services.messages().error(DataServices::deleteFailedText());
        return false;
    }
    if (q.numRowsAffected() == 1)
        return true;
    // No row deleted: an approved record is refused with a warning, while a record already gone or
    // not approved counts as removed.
    if (isApproved(id)) {
        m_services.messages().warn(approvedNoDeleteText());
        return false;
    }
    return true;
}
