/*
 * Loads and saves the fifteen KeyValue settings by row position in F_ID order and hands the values
 * to the session, which rebuilds its display formats from them.
 */
#include "app/SettingsStore.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/Session.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>

SettingsStore::SettingsStore(DataServices& services) : m_services(services) {}

bool SettingsStore::load() {
    QSqlQuery query;
    if (!m_services.openQuery(query, QStringLiteral("select F_Value from KeyValue order by F_ID")))
        return false;
    QStringList values;
    // Every row is read, even past the fifteenth; setSettings() keeps only the first fifteen.
    while (query.next())
        values.append(query.value(0).toString());
    m_services.session().setSettings(values);
    return true;
}

bool SettingsStore::save(const QStringList& settings) {
    Database& db = m_services.database();
    QStringList values = settings.mid(0, Count);
    while (values.size() < Count)
        values << QString();
    Transaction transaction(db);
    bool written = transaction.isActive();
    QList<qint64> keys;
    if (written) {
        // Only the first Count keys are collected, so rows past the fifteenth keep their values;
        // e.g. with 12 rows, rows 1 to 12 are updated and settings 13 to 15 are inserted as new
        // rows.
        QSqlQuery query = db.run(QStringLiteral("select F_ID from KeyValue order by F_ID"));
        written = query.isActive();
        while (written && query.next() && keys.size() < Count)
            keys << query.value(0).toLongLong();
    }
    for (int n = 0; written && n < Count; ++n) {
        written = n < keys.size()
                      ? db.execute(QStringLiteral("update KeyValue set F_Value = ? where F_ID = ?"),
                                   {values.at(n), keys.at(n)})
                      : db.execute(QStringLiteral("insert into KeyValue(F_Value) values(?)"), {values.at(n)});
    }
    // The commit is tried only when every statement succeeded; otherwise the transaction is rolled
    // back and the session keeps its old values.
    written = written && transaction.commit();
    if (!written) {
        transaction.rollback();
        m_services.messages().error(QStringLiteral("保存失败，请检测数据库连接！"));
        return false;
    }
    // The padded list is stored, so the session holds exactly what was written.
    m_services.session().setSettings(values);
    return true;
}
