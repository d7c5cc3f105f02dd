#include "db/StatementCanceller.h"

#include "db/Database.h"

#include <QMutexLocker>
#include <QSqlDriver>

#include <postgresql/libpq-fe.h>
#include <sqlite3.h>

namespace {

// How many steps of its program SQLite runs between two looks at the stop flag.
constexpr int StepsBetweenLooks = 1000;

int stopWhenAsked(void* stop) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

} // namespace

StatementCanceller::~StatementCanceller() {
    detach();
}

void StatementCanceller::attach(Database& db) {
    detach();
    const QVariant handle = db.connection().driver()->handle();
    QMutexLocker lock(&m_mutex);
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_progress_handler(static_cast<sqlite3*>(m_sqlite), StepsBetweenLooks, stopWhenAsked, &m_stop);
    } else if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        m_server = PQgetCancel(*static_cast<PGconn* const*>(handle.constData()));
    }
}

void StatementCanceller::detach() {
    QMutexLocker lock(&m_mutex);
    if (m_sqlite)
        sqlite3_progress_handler(static_cast<sqlite3*>(m_sqlite), 0, nullptr, nullptr);
    m_sqlite = nullptr;
    if (m_server)
        PQfreeCancel(m_server);
    m_server = nullptr;
}

void StatementCanceller::begin(quint64 job) {
    QMutexLocker lock(&m_mutex);
    m_job = job;
    m_stop = false;
}

void StatementCanceller::finish() {
    QMutexLocker lock(&m_mutex);
    m_job = 0;
    m_stop = false;
}

bool StatementCanceller::cancelBefore(quint64 job) {
    // The lock is held until the engine has the cancel: the worker cannot begin its next job before, so
    // the cancel reaches only the job it was meant for (a server confirms a cancel request before
    // PQcancel returns).
    QMutexLocker lock(&m_mutex);
    if (m_job == 0 || m_job >= job)
        return false;
    if (m_sqlite) {
        m_stop = true;
        return true;
    }
    char error[256];
    return m_server && PQcancel(m_server, error, sizeof error);
}
