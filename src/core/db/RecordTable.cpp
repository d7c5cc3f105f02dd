/*
 * Reads one record of a table by key and saves records inside a transaction. save() works on a
 * copy made by TableColumns::written and passes it to insert() for a new record (id 0) or to
 * update() for a saved one. It then runs afterInsert and commits. m_failure is shared between
 * save() and update(): save() sets it to Engine at the start, and update() may narrow it to
 * Changed or Deleted, which picks the message shown after the rollback.
 */
#include "db/RecordTable.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>

RecordTable::RecordTable(DataServices& services, const TableColumns& columns)
    : m_services(services), m_columns(columns) {}

std::optional<TableRecord> RecordTable::load(qint64 id) {
    QSqlQuery q;
    if (!m_services.openQuery(q, m_columns.selectStatement(), {id}) || !q.next())
        return std::nullopt;
    return m_columns.fromQuery(q);
}

bool RecordTable::save(TableRecord& record, const QString& failedText,
                       const std::function<bool(TableRecord&)>& afterInsert) {
    TableRecord written = m_columns.written(record);
    // Any failure that update() does not classify, and any failure of insert, afterInsert or
    // commit, is reported as Engine.
    m_failure = Failure::Engine;
    Transaction transaction(m_services.database());
    const bool isNew = written.id == 0;
    // The && chain sets the order: an inactive transaction skips every write, afterInsert runs
    // only for new records and only after the insert worked, and commit runs only when every
    // earlier step succeeded.
    const bool saved = transaction.isActive() && (isNew ? insert(written) : update(written)) &&
                       (!isNew || !afterInsert || afterInsert(written)) && transaction.commit();
    if (!saved) {
        transaction.rollback();
        if (m_failure == Failure::Changed)
            m_services.messages().warn(changedText());
        else if (m_failure == Failure::Deleted)
            m_services.messages().warn(deletedText());
        else if (!failedText.isEmpty())
            m_services.messages().error(failedText);
        return false;
    }
    m_failure = Failure::None;
    // The caller's record takes the new id and version only after the commit, so a failed save
    // leaves it exactly as passed in.
    record = written;
    return true;
}

QString RecordTable::changedText() {
    return QStringLiteral("此记录已被其他用户修改，请重新打开后再修改！");
}

QString RecordTable::deletedText() {
    return QStringLiteral("此记录已被其他用户删除，不能保存！");
}

bool RecordTable::insert(TableRecord& record) {
    Database& db = m_services.database();
    if (!db.execute(m_columns.insertStatement(), m_columns.insertValues(record)))
        return false;
    const qint64 key = db.lastInsertId();
    // A key of zero or below counts as a failed insert, because the record could not be found
    // again by it.
    if (key <= 0)
        return false;
    record.id = key;
    record.version = 0;
    return true;
}

bool RecordTable::update(TableRecord& record) {
    Database& db = m_services.database();
    QSqlQuery q = db.run(m_columns.updateStatement(), m_columns.updateValues(record));
    if (!q.isActive())
        return false;
    if (q.numRowsAffected() == 1) {
        ++record.version;
        return true;
    }
    // Nothing matched the key and the version read: the row was changed or deleted meanwhile.
    const QVariant rows = db.scalar(
        QStringLiteral("select count(*) from %1 where F_ID = ?").arg(m_columns.table()), {record.id});
    // If the count query fails, m_failure stays Engine and failedText is shown. A count of 1 gives
    // Changed and a count of 0 gives Deleted.
    if (rows.isValid())
        m_failure = rows.toLongLong() > 0 ? Failure::Changed : Failure::Deleted;
    return false;
}
