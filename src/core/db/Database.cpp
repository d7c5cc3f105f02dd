#include "db/Database.h"

#include "app/SafeFileTarget.h"
#include "db/Schema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {
QAtomicInt connectionCounter;
}

Database::Database()
    : m_connectionName(QStringLiteral("trsets-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() {
    close();
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

bool Database::openConnection(const QString& filePath) {
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driverName(), m_connectionName);
    db.setDatabaseName(filePath);
    if (!db.open()) {
        setError(db.lastError().text());
        close();
        return false;
    }
    m_filePath = QFileInfo(filePath).absoluteFilePath();
    m_protectedKey = SafeFileTarget::databaseOpened(m_filePath);
    for (const QString& statement : m_dialect.connectionSetup()) {
        if (!run(statement).isActive()) {
            close();
            return false;
        }
    }
    return true;
}

bool Database::open(const QString& filePath) {
    const QFileInfo info(filePath);
    if (!info.isFile()) {
        setError(QStringLiteral("数据库文件不存在：%1").arg(filePath));
        return false;
    }
    if (!openConnection(filePath))
        return false;
    if (!tableExists(Schema::metaTable())) {
        setError(QStringLiteral("不是本系统的数据库：%1").arg(filePath));
        close();
        return false;
    }
    return true;
}

bool Database::openForCreation(const QString& filePath) {
    return openConnection(filePath);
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
    if (!m_protectedKey.isEmpty()) {
        SafeFileTarget::databaseClosed(m_protectedKey);
        m_protectedKey.clear();
    }
    m_transactionDepth = 0;
    m_rollbackOnly = false;
}

QSqlQuery Database::run(const QString& sql, const QVariantList& params) {
    if (!isOpen()) {
        setError(QStringLiteral("数据库没有打开"));
        return QSqlQuery();
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        setError(query.lastError().text());
        return QSqlQuery();
    }
    for (const QVariant& value : params)
        query.addBindValue(value);
    if (!query.exec()) {
        setError(query.lastError().text());
        return QSqlQuery();
    }
    return query;
}

bool Database::execute(const QString& sql, const QVariantList& params) {
    return run(sql, params).isActive();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery query = run(sql, params);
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

bool Database::beginTransaction() {
    if (m_transactionDepth == 0) {
        if (!isOpen() || !connection().transaction()) {
            setError(isOpen() ? connection().lastError().text() : QStringLiteral("数据库没有打开"));
            return false;
        }
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
    return true;
}

bool Database::commitTransaction() {
    if (m_transactionDepth == 0)
        return false;
    if (--m_transactionDepth > 0)
        return !m_rollbackOnly;
    if (m_rollbackOnly) {
        connection().rollback();
        return false;
    }
    if (!connection().commit()) {
        setError(connection().lastError().text());
        connection().rollback();
        return false;
    }
    return true;
}

void Database::rollbackTransaction() {
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    connection().rollback();
    m_rollbackOnly = false;
}
