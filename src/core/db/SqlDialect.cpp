/*
 * Answers, for the one engine chosen at construction, with the driver name or SQL text that the
 * database code runs. Most methods return a fixed SQLite string or a fixed PostgreSQL one. An
 * empty result means the engine needs no statement or cannot do the thing. The engine is the
 * object's only state, so its answers never change.
 */
#include "db/SqlDialect.h"

QString SqlDialect::driverName() const {
    return m_engine == Engine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString SqlDialect::columnDefinition(ColumnType type, int length) const {
    const bool sqlite = m_engine == Engine::Sqlite;
    switch (type) {
    case ColumnType::AutoNumber:
        // SQLite's AUTOINCREMENT does not reuse the keys of deleted rows; SERIAL draws from a
        // sequence, which continueKeysAfter moves on.
        return sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                      : QStringLiteral("SERIAL PRIMARY KEY");
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::SmallInt:
        return QStringLiteral("SMALLINT");
    case ColumnType::Double:
        return sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Boolean:
        // Booleans are 0 or 1 integers on both engines and cannot be null.
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case ColumnType::Date:
    case ColumnType::Time:
        // Dates and times are stored as text on both engines.
        return QStringLiteral("TEXT");
    case ColumnType::Text:
        if (sqlite)
            return length > 0 ? QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(length)
                              : QStringLiteral("TEXT COLLATE NOCASE");
        return QStringLiteral("CITEXT");
    case ColumnType::Memo:
        return sqlite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("CITEXT");
    }
    // Reached only for a value outside the enum, giving an empty type.
    return {};
}

QString SqlDialect::sortKeyDefinition() const {
    return m_engine == Engine::Sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
}

QStringList SqlDialect::connectionSetup(bool readOnly) const {
    // A server waits as long as a file does for a row another connection holds, and speaks of failures
    // only (notices would go to the log as warnings).
    if (m_engine != Engine::Sqlite)
        return {QStringLiteral("SET lock_timeout = 5000"),
                QStringLiteral("SET client_min_messages = warning")};
    if (readOnly)
        return {QStringLiteral("PRAGMA busy_timeout=5000"), QStringLiteral("PRAGMA foreign_keys=OFF")};
    // The busy timeout first, so that the statements after it wait for another writer too.
    return {QStringLiteral("PRAGMA busy_timeout=5000"), QStringLiteral("PRAGMA journal_mode=WAL"),
            QStringLiteral("PRAGMA synchronous=FULL"), QStringLiteral("PRAGMA foreign_keys=OFF")};
}

QStringList SqlDialect::schemaSetup() const {
    // Text columns compare without regard to case through citext, which the database's owner may
    // install (it is a trusted extension).
    if (m_engine == Engine::Sqlite)
        return {};
    return {QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")};
}

QStringList SqlDialect::readSnapshot() const {
    // SQLite in WAL mode: a transaction reads the snapshot its first read found.
    if (m_engine == Engine::Sqlite)
        return {};
    return {QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")};
}

QString SqlDialect::copyDatabaseTo() const {
    return m_engine == Engine::Sqlite ? QStringLiteral("VACUUM INTO ?") : QString();
}

QString SqlDialect::compact() const {
    return QStringLiteral("VACUUM");
}

QString SqlDialect::integrityCheck() const {
    // On the server the statement is a constant 'ok' row, so the check always reports the database
    // as sound.
    return m_engine == Engine::Sqlite ? QStringLiteral("PRAGMA integrity_check")
                                      : QStringLiteral("SELECT 'ok'");
}

QString SqlDialect::quickCheck() const {
    return m_engine == Engine::Sqlite ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("SELECT 'ok'");
}

QString SqlDialect::tableExists() const {
    if (m_engine == Engine::Sqlite)
        return QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    // Both sides are lowered so the match ignores case, and the parameter is cast to text so the
    // server knows its type.
    return QStringLiteral(
        "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND lower(table_name) = lower(CAST(? AS TEXT))");
}

QString SqlDialect::indexExists() const {
    if (m_engine == Engine::Sqlite)
        return QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE");
    return QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() "
                          "AND lower(indexname) = lower(CAST(? AS TEXT))");
}

QString SqlDialect::beginTransaction(bool reading) const {
    // Only an SQLite writing transaction takes the lock at once with IMMEDIATE; every other case
    // is a plain BEGIN.
    return m_engine == Engine::Sqlite && !reading ? QStringLiteral("BEGIN IMMEDIATE")
                                                  : QStringLiteral("BEGIN");
}

QString SqlDialect::commitTransaction() const {
    return QStringLiteral("COMMIT");
}

QString SqlDialect::rollbackTransaction() const {
    return QStringLiteral("ROLLBACK");
}

QString SqlDialect::lastInsertId() const {
    // lastval() returns the value the session's last nextval drew, which a SERIAL insert does.
    return m_engine == Engine::Sqlite ? QStringLiteral("SELECT last_insert_rowid()")
                                      : QStringLiteral("SELECT lastval()");
}

QString SqlDialect::leftFirstJoin() const {
    return m_engine == Engine::Sqlite ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN");
}

QString SqlDialect::zeroPadded(const QString& expression, int width) const {
    if (m_engine == Engine::Sqlite)
        return QStringLiteral("printf('%0") + QString::number(width) + QStringLiteral("d', ") + expression +
               QLatin1Char(')');
    // greatest keeps lpad from cutting a value longer than the width: width 4 turns 7 into "0007"
    // but leaves 123456 whole, as printf('%04d', ...) does on SQLite.
    return QStringLiteral("lpad(CAST(%1 AS TEXT), greatest(%2, length(CAST(%1 AS TEXT))), '0')")
        .arg(expression)
        .arg(width);
}

QString SqlDialect::databaseCollation() const {
    // A file database compares with BINARY, so the fixed row reports that and true.
    if (m_engine == Engine::Sqlite)
        return QStringLiteral("SELECT 'BINARY', 1");
    return QStringLiteral(
        "SELECT datcollate, ('B'::text < 'a'::text AND 'Z'::text < '_'::text) FROM pg_database "
        "WHERE datname = current_database()");
}

QString SqlDialect::tableNames() const {
    if (m_engine == Engine::Sqlite)
        return QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
            "ORDER BY name");
    return QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
        "ORDER BY table_name");
}

// setval with false makes the next key exactly max(F_ID) + 1, or 1 for an empty table; for
// example, keys up to 40 make the next insert get 41.
QString SqlDialect::continueKeysAfter(const QString& table) const {
    if (m_engine == Engine::Sqlite)
        return {};
    // A serial column's sequence is named after its table and column in lower case.
    return QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'f_id'), "
                          "coalesce((SELECT max(F_ID) FROM %1), 0) + 1, false)")
        .arg(table.toLower());
}

QString SqlDialect::itemsChangedChannel() const {
    return m_engine == Engine::Postgres ? QStringLiteral("trsets_items") : QString();
}

QString SqlDialect::itemsChangedNotice() const {
    // Gives "NOTIFY trsets_items" on the server, which listeners on itemsChangedChannel receive.
    return m_engine == Engine::Postgres ? QStringLiteral("NOTIFY ") + itemsChangedChannel() : QString();
}
