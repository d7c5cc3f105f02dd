/*
 * Wraps the one Database with the fixed-text failure handling every window shares. Each query
 * helper runs through Database and on failure calls fail(), which logs the shown text with the
 * engine's last error under databaseLog and then shows the text as an error. The log helpers stamp
 * rows with the injected clock's time, and hasRight joins the operator's right names to their
 * codes.
 */
#include "app/DataServices.h"

#include "app/Clock.h"
#include "app/Messages.h"
#include "app/Session.h"
#include "db/Database.h"
#include "db/Schema.h"

DataServices::DataServices(Database& db, Session& session, Messages& messages, Clock& clock)
    : m_db(db), m_session(session), m_messages(messages), m_clock(clock) {}

QString DataServices::deleteFailedText() {
    return QStringLiteral("删除操作失败，请检查数据连接... ");
}
QString DataServices::operationFailedText() {
    return QStringLiteral("操作失败，请检查数据连接... ");
}
QString DataServices::openFailedText() {
    return QStringLiteral("打开操作失败，请检查数据连接... ");
}

void DataServices::fail(const QString& text) {
    // The operator reads the fixed text; the log keeps what the engine said.
    qCWarning(databaseLog).noquote() << QStringLiteral("shown:") << text.trimmed() << QStringLiteral("--")
                                     << m_db.lastError();
    m_messages.error(text);
}

bool DataServices::deleteById(const QString& table, qint64 id) {
    // A table name cannot be a bound parameter, so it is put into the text only after
    // Schema::knownTable accepts it; an unknown name fails like a failed delete.
    const QString known = Schema::knownTable(table);
    if (known.isEmpty() || !m_db.execute(QStringLiteral("delete from %1 where F_ID = ?").arg(known), {id})) {
        fail(deleteFailedText());
        return false;
    }
    return true;
}

bool DataServices::execSql(const QString& sql, const QVariantList& params) {
    if (!m_db.execute(sql, params)) {
        fail(operationFailedText());
        return false;
    }
    return true;
}

bool DataServices::execSqlKeepingTransaction(const QString& sql, const QVariantList& params) {
    if (!m_db.tryExecute(sql, params)) {
        fail(operationFailedText());
        return false;
    }
    return true;
}

QString DataServices::queryText(const QString& sql, const QVariantList& params) {
    QSqlQuery query = m_db.run(sql, params);
    if (!query.isActive()) {
        fail(operationFailedText());
        return {};
    }
    // A query with no row also gives an empty string, so the value alone does not tell no row from
    // failure.
    return query.next() ? query.value(0).toString() : QString();
}

qint64 DataServices::queryInt(const QString& sql, const QVariantList& params) {
    QSqlQuery query = m_db.run(sql, params);
    if (!query.isActive()) {
        fail(operationFailedText());
        return 0;
    }
    // No row, failure and a stored 0 all give 0.
    return query.next() ? query.value(0).toLongLong() : 0;
}

bool DataServices::openQuery(QSqlQuery& query, const QString& sql, const QVariantList& params) {
    // The caller's query object is replaced, so any earlier result in it is dropped.
    query = m_db.run(sql, params);
    if (!query.isActive()) {
        fail(openFailedText());
        return false;
    }
    return true;
}

void DataServices::fillList(QStringList& items, const QString& sql, const QVariantList& params) {
    QSqlQuery query = m_db.run(sql, params);
    if (!query.isActive()) {
        fail(operationFailedText());
        return;
    }
    // Cleared only after the query succeeded, so a failure keeps the old items.
    items.clear();
    while (query.next()) {
        const QString value = query.value(0).toString();
        if (!value.trimmed().isEmpty())
            items.append(value);
    }
}

void DataServices::writeLog(const QString& event) {
    writeLogFor(m_session.operatorName, event);
}

void DataServices::writeLogFor(const QString& operatorName, const QString& event) {
    const QDateTime now = m_clock.now();
    // Date and time are stored as separate texts, "yyyy-MM-dd" and "hh:mm:ss"; the result of
    // execute is ignored.
    m_db.execute(
        QStringLiteral("insert into LogRec(F_EmpName,F_OperType,F_OperDate,F_OperTime) values(?,?,?,?)"),
        {operatorName, event, now.date().toString(QStringLiteral("yyyy-MM-dd")),
         now.time().toString(QStringLiteral("hh:mm:ss"))});
}

bool DataServices::hasRight(const QString& code) {
    // The condition on l.F_code drops unmatched rows, so the left join acts as an inner join; the
    // right counts as held only when the first matching F_ID is above zero, and a failed query
    // shows its error and counts as not held.
    return queryInt(QStringLiteral(
                        "select o.F_ID from OperLimit as o left join Limits as l on o.F_lmtName = l.F_name "
                        "where o.F_OperName = ? and l.F_code = ?"),
                    {m_session.operatorName, code}) > 0;
}
