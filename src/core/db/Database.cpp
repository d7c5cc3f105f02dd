/*
 * Wraps one named Qt SQL connection to either a SQLite file or a PostgreSQL server; the dialect
 * set when it opens supplies the engine-specific statements. Each open path goes through
 * openConnection or openServerConnection, then runConnectionSetup, then for program databases a
 * check for the meta table. A failure at any step closes the connection and leaves the reason as
 * the last error. run is the single route to the engine. Transactions nest through a depth
 * counter: only the outermost begin, commit or rollback reaches the engine, and an inner rollback
 * marks the whole for rollback.
 */
#include "db/Database.h"

#include "app/SafeFileTarget.h"
#include "db/Schema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

Q_LOGGING_CATEGORY(databaseLog, "trsets.database")

namespace {
// Gives each object its own name in Qt's connection registry, such as "trsets-0" then "trsets-1";
// atomic so objects made on different threads never share a number.
QAtomicInt connectionCounter;
}

Database::Database()
    : m_connectionName(QStringLiteral("trsets-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() {
    close();
}

QSqlDatabase Database::connection() const {
    // The false asks Qt not to open the connection on lookup.
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

bool Database::openConnection(const QString& filePath, Access access) {
    // Releases any earlier connection under this name before addDatabase registers a new one.
    close();
    m_dialect = SqlDialect(SqlDialect::Engine::Sqlite);
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driverName(), m_connectionName);
        if (access == Access::Unchanging) {
            // A file URI with immutable=1 makes SQLite read the file without locks or journal
            // files; the URI option is needed for that parameter to take effect.
            db.setDatabaseName(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?immutable=1"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            db.setDatabaseName(filePath);
            if (access == Access::ReadOnly)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        if (!db.open()) {
            const QString reason = db.lastError().text();
            db = QSqlDatabase();
            fail(QStringLiteral("open ") + filePath, reason);
            close();
            return false;
        }
    }
    // Unchanging counts as read-only too; runConnectionSetup and beginTransaction read this flag.
    m_readOnly = access != Access::ReadWrite;
    m_filePath = absolute;
    m_address = DatabaseAddress::file(absolute);
    m_protectedKey = SafeFileTarget::databaseOpened(m_filePath);
    return runConnectionSetup();
}

bool Database::openServerConnection(const DatabaseAddress& address) {
    close();
    m_dialect = SqlDialect(SqlDialect::Engine::Postgres);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driverName(), m_connectionName);
        db.setHostName(address.host());
        // A port of 0 or below keeps the driver's default.
        if (address.port() > 0)
            db.setPort(address.port());
        db.setDatabaseName(address.database());
        db.setUserName(address.user());
        db.setPassword(address.password());
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=trsets"));
        if (!db.open()) {
            const QString reason = db.lastError().text();
            db = QSqlDatabase();
            fail(QStringLiteral("open ") + address.text(), reason);
            close();
            return false;
        }
    }
    m_address = address;
    return runConnectionSetup() && checkServerCollation();
}

bool Database::checkServerCollation() {
    // Texts are compared, ranged and ordered by their characters' codes, as on SQLite: the list's prefix
    // ranges and page cursors rely on that order, which a language's collation would break.
    QSqlQuery query = run(m_dialect.databaseCollation());
    // Column 1 says whether the collation is acceptable, column 0 names it.
    if (query.isActive() && query.next() && query.value(1).toBool())
        return true;
    // A row that failed the test gives the explanatory text; a failed query gives the engine's own
    // error.
    const QString reason =
        query.isValid()
            ? QStringLiteral(
                  "数据库 %1 的排序规则是 %2，本程序要求按字符编码排序的数据库（排序规则 C.UTF-8）。"
                  "请这样建立数据库：createdb --template=template0 --locale=C.UTF-8 "
                  "--encoding=UTF8 %1")
                  .arg(m_address.database(), query.value(0).toString())
            : m_lastError;
    close();
    setError(reason);
    return false;
}

bool Database::runConnectionSetup() {
    // The statements depend on m_readOnly, which openConnection sets before calling here.
    for (const QString& statement : m_dialect.connectionSetup(m_readOnly)) {
        if (!run(statement).isActive()) {
            const QString reason = m_lastError;
            close();
            setError(reason);
            return false;
        }
    }
    return true;
}

bool Database::checkProgramDatabase(const QString& shownName) {
    if (!tableExists(Schema::metaTable())) {
        setError(QStringLiteral("不是本系统的数据库：%1").arg(shownName));
        close();
        return false;
    }
    return true;
}

bool Database::openProgramDatabase(const QString& filePath, Access access) {
    if (!QFileInfo(filePath).isFile()) {
        setError(QStringLiteral("数据库文件不存在：%1").arg(filePath));
        return false;
    }
    // Runs a real query after opening, so a file that opens but cannot be read counts as a
    // failure.
    const auto readable = [this, &filePath](Access tried) {
        return openConnection(filePath, tried) &&
               run(m_dialect.tableExists(), {Schema::metaTable()}).isActive();
    };
    // A write-ahead-logged database in a folder that cannot be written can only be read unchanging.
    if (!readable(access) && (access != Access::ReadOnly || !readable(Access::Unchanging))) {
        close();
        return false;
    }
    return checkProgramDatabase(filePath);
}

bool Database::open(const DatabaseAddress& address) {
    if (address.isFile())
        return open(address.filePath());
    if (!address.isServer()) {
        setError(QStringLiteral("没有指定数据库"));
        return false;
    }
    return openServerConnection(address) && checkProgramDatabase(address.displayText());
}

bool Database::openServerForCreation(const DatabaseAddress& address) {
    return openServerConnection(address);
}

bool Database::open(const QString& filePath) {
    const QFileInfo info(filePath);
    // Both the file and its folder must be writable, since SQLite writes its journal files beside
    // the database.
    const bool writable = info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    return openProgramDatabase(filePath, writable ? Access::ReadWrite : Access::ReadOnly);
}

bool Database::openUnchanging(const QString& filePath) {
    return openProgramDatabase(filePath, Access::Unchanging);
}

bool Database::openForCreation(const QString& filePath) {
    return openConnection(filePath, Access::ReadWrite);
}

bool Database::isPasswordRequest(const QString& engineText) {
    // libpq's fixed text (PQnoPasswordSupplied), never translated.
    return engineText.contains(QStringLiteral("no password supplied"), Qt::CaseInsensitive);
}

void Database::close() {
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    // Gives back the key SafeFileTarget returned when the file was opened.
    if (!m_protectedKey.isEmpty()) {
        SafeFileTarget::databaseClosed(m_protectedKey);
        m_protectedKey.clear();
    }
    m_filePath.clear();
    m_address = {};
    m_readOnly = false;
    // Any open transaction ends with the connection, so the nesting state starts over.
    m_transactionDepth = 0;
    m_rollbackOnly = false;
}

QSqlQuery Database::run(const QString& sql, const QVariantList& params) {
    if (!isOpen()) {
        setError(QStringLiteral("数据库没有打开"));
        return QSqlQuery();
    }
    QSqlQuery query(connection());
    // Forward-only lets the driver skip caching rows; callers read each result once with next().
    query.setForwardOnly(true);
    // A statement without values runs as it stands: a server cannot prepare every statement (SET, BEGIN,
    // CREATE DATABASE).
    if (params.isEmpty()) {
        if (!query.exec(sql)) {
            fail(sql, query.lastError().text());
            return QSqlQuery();
        }
        return query;
    }
    if (!query.prepare(sql)) {
        fail(sql, query.lastError().text());
        return QSqlQuery();
    }
    // Values bind by position, in the order of the "?" marks.
    for (const QVariant& value : params)
        query.addBindValue(value);
    if (!query.exec()) {
        fail(sql, query.lastError().text());
        return QSqlQuery();
    }
    return query;
}

void Database::fail(const QString& what, const QString& engineText) {
    setError(engineText);
    qCWarning(databaseLog).noquote() << what << QStringLiteral("--") << engineText;
}

bool Database::execute(const QString& sql, const QVariantList& params) {
    return run(sql, params).isActive();
}

bool Database::tryExecute(const QString& sql, const QVariantList& params) {
    // On a server a failed statement spoils the whole transaction, so inside one it runs under a
    // savepoint and a failure rolls back to that point only. The reason is saved because the
    // rollback's own run can overwrite the last error.
    if (!isServer() || !inTransaction())
        return execute(sql, params);
    if (!execute(QStringLiteral("SAVEPOINT trsets_try")))
        return false;
    if (execute(sql, params))
        return execute(QStringLiteral("RELEASE SAVEPOINT trsets_try"));
    const QString reason = m_lastError;
    execute(QStringLiteral("ROLLBACK TO SAVEPOINT trsets_try"));
    setError(reason);
    return false;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery query = run(sql, params);
    // No row, or a failed query, gives a null QVariant; tableExists then reads it as 0.
    if (query.isActive() && query.next())
        return query.value(0);
    return {};
}

qint64 Database::lastInsertId() {
    return scalar(m_dialect.lastInsertId()).toLongLong();
}

bool Database::tableExists(const QString& table) {
    return scalar(m_dialect.tableExists(), {table}).toInt() > 0;
}

bool Database::beginTransaction(bool writing) {
    if (m_transactionDepth == 0) {
        // Only the outermost call starts a transaction, a read-only one when the connection is
        // read-only or nothing will be written.
        if (!execute(m_dialect.beginTransaction(m_readOnly || !writing)))
            return false;
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
    return true;
}

bool Database::commitTransaction() {
    if (m_transactionDepth == 0)
        return false;
    // Inner commits only count down, reporting false once an inner rollback has happened.
    if (--m_transactionDepth > 0)
        return !m_rollbackOnly;
    // For begin, begin, rollback, commit: the rollback leaves depth 1 with rollbackOnly set, and
    // this commit rolls everything back and returns false.
    if (m_rollbackOnly) {
        execute(m_dialect.rollbackTransaction());
        return false;
    }
    // A failed commit is rolled back, and the commit's own error stays as the reason.
    if (!execute(m_dialect.commitTransaction())) {
        const QString reason = m_lastError;
        execute(m_dialect.rollbackTransaction());
        setError(reason);
        return false;
    }
    return true;
}

void Database::rollbackTransaction() {
    if (m_transactionDepth == 0)
        return;
    // An inner rollback cannot undo part of the work, so it marks the outer transaction to end in
    // rollback.
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    execute(m_dialect.rollbackTransaction());
    m_rollbackOnly = false;
}
