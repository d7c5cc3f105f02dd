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
    Transaction transaction(m_services.database());
    const bool isNew = written.id == 0;
    const bool saved = transaction.isActive() && (isNew ? insert(written) : update(written)) &&
                       (!isNew || !afterInsert || afterInsert(written)) && transaction.commit();
    if (!saved) {
        transaction.rollback();
        if (!failedText.isEmpty())
            m_services.messages().error(failedText);
        return false;
    }
    record = written;
    return true;
}

bool RecordTable::insert(TableRecord& record) {
    Database& db = m_services.database();
    if (!db.execute(m_columns.insertStatement(), m_columns.insertValues(record)))
        return false;
    const qint64 key = db.lastInsertId();
    if (key <= 0)
        return false;
    record.id = key;
    return true;
}

bool RecordTable::update(const TableRecord& record) {
    QSqlQuery q = m_services.database().run(m_columns.updateStatement(), m_columns.updateValues(record));
    return q.isActive() && q.numRowsAffected() == 1;
}
