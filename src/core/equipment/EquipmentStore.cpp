/*
 * Loads, checks, saves and deletes rows of the SETs equipment table, and moves chosen rows to
 * another type or department path. Every write runs inside a Transaction and calls
 * EquipmentChanges::announce just before commit, so the change and its notice commit or roll back
 * together. Any failing step rolls back and reports through the Messages service. check() rejects
 * a blank name, a blank code or a duplicate code; save() looks for a duplicate again only after a
 * write has failed. Deleting an item also removes its detail rows and picture files, and the file
 * deletion is staged so that it completes only after the database commit.
 */
#include "equipment/EquipmentStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/Session.h"
#include "codes/CodeListStore.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "details/FileTransaction.h"
#include "details/PictureStore.h"
#include "equipment/EquipmentChanges.h"
#include "equipment/EquipmentQuery.h"

#include <QSqlQuery>

// The record table gets the same static column set that columns() returns: the SETs table with its
// five F_ZF columns.
EquipmentStore::EquipmentStore(DataServices& services) : m_services(services), m_table(services, columns()) {}

const TableColumns& EquipmentStore::columns() {
    // This list is built once, on the first call, and then shared, so the reference returned stays
    // valid for the rest of the run.
    static const TableColumns list(QStringLiteral("SETs"),
                                   {QStringLiteral("F_ZF1"), QStringLiteral("F_ZF2"), QStringLiteral("F_ZF3"),
                                    QStringLiteral("F_ZF4"), QStringLiteral("F_ZF5")});
    return list;
}

QString EquipmentStore::saveFailedText() {
    return QStringLiteral("保存失败，请检测数据库连接！");
}

QString EquipmentStore::deleteFailedText() {
    return QStringLiteral("操作失败，请检查连接...");
}

QString EquipmentStore::pictureFilesFailedText() {
    return QStringLiteral("设备的图片文件删除失败，设备没有删除！");
}

std::optional<TableRecord> EquipmentStore::load(qint64 id) {
    return m_table.load(id);
}

// The checks run in a fixed order (name, then code, then the duplicate lookup) and stop at the
// first problem, so one call shows at most one message. A lookup that fails is reported as a save
// failure, not as a duplicate.
EquipmentStore::Problem EquipmentStore::check(const TableRecord& record) {
    Messages& messages = m_services.messages();
    if (record.text(QStringLiteral("F_name")).trimmed().isEmpty()) {
        messages.inform(QStringLiteral("当前设备名称不能为空！"));
        return Problem::NoName;
    }
    if (record.text(QStringLiteral("F_code")).trimmed().isEmpty()) {
        messages.inform(QStringLiteral("当前设备编号不能为空！"));
        return Problem::NoCode;
    }
    const std::optional<bool> duplicate = hasDuplicateCode(record);
    if (!duplicate) {
        messages.error(saveFailedText());
        return Problem::Failed;
    }
    if (*duplicate) {
        messages.inform(duplicateCodeText());
        return Problem::DuplicateCode;
    }
    return Problem::None;
}

QString EquipmentStore::duplicateCodeText() {
    return QStringLiteral("设备编号重复，请重新输入！");
}

// Counts other rows with the same trimmed code. The row's own F_ID is excluded, so saving an
// existing item again does not count the item itself. An invalid scalar result means the query
// failed and gives nullopt.
std::optional<bool> EquipmentStore::hasDuplicateCode(const TableRecord& record) {
    const QVariant found = m_services.database().scalar(
        QStringLiteral("select count(*) from SETs where F_code = ? and F_ID <> ?"),
        {record.text(QStringLiteral("F_code")).trimmed(), record.id});
    if (!found.isValid())
        return std::nullopt;
    return found.toLongLong() > 0;
}

bool EquipmentStore::save(TableRecord& record) {
    const QString link = QStringLiteral("F_mainID");
    // The method works on a copy, so the caller's record changes only after a full commit. The
    // link key is derived as follows: an unsaved item (id 0) gets 0 until it is inserted; item 12
    // with F_mainID 0 gets 12; item 12 with F_mainID 5 keeps 5.
    TableRecord written = record;
    // An item keeps the link key its accessories, documents and events refer to; a new item's link key
    // is the key its row really received, never a guess at the next key.
    written.set(link, written.id == 0 ? 0 : written.integer(link) > 0 ? written.integer(link) : written.id);
    // The notice to the other workstations goes out with the row, when the outer transaction commits.
    Database& db = m_services.database();
    Transaction transaction(db);
    // began is kept because a transaction that never started skips the table save, and the failure
    // branch must tell that case apart from a refusal by the table.
    const bool began = transaction.isActive();
    // For a new row, the callback copies the inserted id into F_mainID both in memory and in the
    // stored row. For example, a row inserted as F_ID 57 gets link key 57.
    const bool tableSaved = began && m_table.save(written, QString(), [&db, &link](TableRecord& inserted) {
        inserted.set(link, inserted.id);
        return db.execute(QStringLiteral("update SETs set F_mainID = ? where F_ID = ?"),
                          {inserted.id, inserted.id});
    });
    // Commit is the last of the three steps, so the announcement and the row change share the same
    // transaction; a failure in any of the three rolls everything back.
    if (!tableSaved || !EquipmentChanges::announce(db) || !transaction.commit()) {
        transaction.rollback();
        // A row changed or deleted meanwhile was said so by the table.
        if (began && !tableSaved && m_table.lastFailure() != RecordTable::Failure::Engine)
            return false;
        // Another workstation may have stored the number since the check: the database refused it.
        if (hasDuplicateCode(record).value_or(false))
            m_services.messages().inform(duplicateCodeText());
        else
            m_services.messages().error(saveFailedText());
        return false;
    }
    // The caller's record receives the copy exactly as it was saved, including the link key set
    // above.
    record = written;
    return true;
}

bool EquipmentStore::deleteItem(qint64 id, const QString& imagesFolder) {
    Database& db = m_services.database();
    Messages& messages = m_services.messages();
    // The link key is read first because detail rows and pictures are keyed by F_mainID, not by
    // F_ID.
    QSqlQuery q = db.run(QStringLiteral("select F_mainID from SETs where F_ID = ?"), {id});
    if (!q.isActive()) {
        messages.error(deleteFailedText());
        return false;
    }
    // If no row has this id, there is nothing to delete, and the method reports success.
    if (!q.next())
        return true;
    const qint64 mainId = q.value(0).toLongLong();
    // No statement stays open across the write: an open read would keep this connection from waiting
    // for another writer.
    q.finish();

    // The item's picture files go in the same step as its rows: they are set aside first and deleted
    // only when the rows are, so a file that cannot be deleted leaves item, rows and files as they were.
    Transaction transaction(db);
    FileTransaction files;
    // filesOf is skipped when the transaction did not start. That case and a failed picture lookup
    // end in the same error message.
    const std::optional<QStringList> pictures =
        transaction.isActive() ? PictureStore(m_services, imagesFolder).filesOf(mainId) : std::nullopt;
    if (!pictures) {
        transaction.rollback();
        messages.error(deleteFailedText());
        return false;
    }
    for (const QString& file : *pictures) {
        if (!files.remove(file)) {
            transaction.rollback();
            messages.error(pictureFilesFailedText());
            return false;
        }
    }
    // The deletes are chained with &&, so the first statement that fails skips every later delete,
    // the announcement and the commit.
    bool deleted = true;
    for (const QString& detail :
         {QStringLiteral("t_SetREC"), QStringLiteral("t_fileREC"), QStringLiteral("t_imageREC")})
        deleted =
            deleted && db.execute(QStringLiteral("delete from %1 where F_mainID = ?").arg(detail), {mainId});
    // Only this item goes, even when another row carries the same link key.
    deleted = deleted && db.execute(QStringLiteral("delete from SETs where F_ID = ?"), {id}) &&
              EquipmentChanges::announce(db) && transaction.commit();
    if (!deleted) {
        transaction.rollback();
        messages.error(deleteFailedText());
        return false;
    }
    // This line is reached only after a successful commit; every failure path above returns before
    // files.commit.
    files.commit();
    return true;
}

// NULL counts as blank through coalesce, so a row goes only when both its code and its name are
// empty after trimming; a row with either one filled is kept.
bool EquipmentStore::clearEmptyRows() {
    Database& db = m_services.database();
    Transaction transaction(db);
    if (!transaction.isActive()) {
        m_services.messages().error(DataServices::operationFailedText());
        return false;
    }
    if (!m_services.execSql(QStringLiteral(
            "delete from SETs where trim(coalesce(F_code, '')) = '' and trim(coalesce(F_name, '')) = ''")))
        return false;
    if (!EquipmentChanges::announce(db) || !transaction.commit()) {
        m_services.messages().error(DataServices::operationFailedText());
        return false;
    }
    return true;
}

// Refusals come before any write. A blank path is refused without a message. An empty id list is
// refused with a message naming the column. For a department change, a target path outside the
// operator's own department is refused. A type change has no department check on its target path.
EquipmentStore::Outcome EquipmentStore::changePath(PathColumn column, const QList<qint64>& ids,
                                                   const QString& path) {
    Messages& messages = m_services.messages();
    const bool type = column == PathColumn::Type;
    if (path.trimmed().isEmpty())
        return Outcome::Refused;
    if (ids.isEmpty()) {
        messages.inform(type ? QStringLiteral("请选择需要更改设备类型的设备资料！")
                             : QStringLiteral("请选择需要更改使用部门的设备资料！"));
        return Outcome::Refused;
    }
    const QString dept = m_services.session().operatorDept.trimmed();
    if (!type && !dept.isEmpty() && !EquipmentQuery::isInSubtree(path, dept)) {
        messages.inform(QStringLiteral("只能把设备调到本部门“") + dept + QStringLiteral("”之内！"));
        return Outcome::Refused;
    }
    const QString changed = type ? QStringLiteral("F_type") : QStringLiteral("F_useDept");
    // Each update writes the new path and its sort-key column, and raises the row version by one.
    // For example, a department change sets F_useDept and the sort-key column that
    // Schema::sortKeyOf names for it.
    QString sql =
        QStringLiteral("update SETs set %1 = ?, %2 = ?, %3 = %3 + 1 where F_ID = ?")
            .arg(changed, Schema::sortKeyOf(QStringLiteral("SETs"), changed), Schema::rowVersionColumn());
    QVariantList restriction;
    // When the operator is restricted to a department, each update also requires the row's current
    // department to lie inside that subtree, so rows of other departments are left unchanged.
    if (!dept.isEmpty()) {
        const SqlStatement inDept = EquipmentQuery::subtreeCondition(QStringLiteral("F_useDept"), dept);
        sql += QStringLiteral(" and ") + inDept.text;
        restriction = inDept.params;
    }
    Database& db = m_services.database();
    Transaction transaction(db);
    // The sort key is computed once and reused for every id.
    const QVariant key = SortKeys::of(path);
    bool done = transaction.isActive();
    for (qint64 id : ids)
        done = done && db.execute(sql, QVariantList{path, key, id} + restriction);
    if (!done || !EquipmentChanges::announce(db) || !transaction.commit()) {
        transaction.rollback();
        messages.error(DataServices::operationFailedText());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Units come from the distinct values already stored in SETs. The other choices come from the code
// lists usestatus, useemp and operemp, the same names listTypes uses for codeList.
void EquipmentStore::fillChoices(Choice choice, QStringList& items) {
    if (choice == Choice::Unit) {
        m_services.fillList(items, QStringLiteral("select distinct F_unit from SETs order by F_unit"));
        return;
    }
    const QString kind = choice == Choice::UseStatus ? QStringLiteral("usestatus")
                         : choice == Choice::UseEmp  ? QStringLiteral("useemp")
                                                     : QStringLiteral("operemp");
    CodeListStore::fillChoices(m_services, kind, items);
}
