/*
 * Wraps one statement that is bound and run many times. prepare chooses the path: on a SQLite
 * connection it takes the raw sqlite3 handle from the Qt driver and compiles the statement with
 * the engine; otherwise it prepares the QSqlQuery. After that, every binder and exec checks
 * m_statement to pick the same path, so prepare must come first. The 0-based index becomes
 * SQLite's 1-based parameter number.
 */
#include "db/PreparedStatement.h"

#include "db/Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

PreparedStatement::PreparedStatement(Database& db) : m_db(db), m_query(db.connection()) {}

PreparedStatement::~PreparedStatement() {
    if (m_statement)
        sqlite3_finalize(m_statement);
}

bool PreparedStatement::fail(const QString& text) {
    m_error = text;
    return false;
}

bool PreparedStatement::prepare(const QString& sql) {
    m_error.clear();
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    if (!m_db.isServer()) {
        const QVariant handle = m_db.connection().driver()->handle();
        // The driver hands its handle over as a QVariant. The type name is checked, so a handle
        // from any other driver is never cast to sqlite3*.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3* const*>(handle.constData());
    }
    if (!m_handle) {
        m_query.setForwardOnly(true);
        return m_query.prepare(sql) || fail(m_query.lastError().text());
    }
    // The length is in bytes: a 10-character text passes 20.
    if (sqlite3_prepare16_v2(m_handle, sql.utf16(), int(sql.size() * sizeof(QChar)), &m_statement, nullptr) !=
        SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(m_handle)));
    return true;
}

void PreparedStatement::bindNull(int index) {
    if (m_statement)
        sqlite3_bind_null(m_statement, index + 1);
    else
        m_query.bindValue(index, QVariant());
}

void PreparedStatement::bindText(int index, QStringView text) {
    if (text.isNull())
        bindNull(index);
    else if (m_statement) {
        // The database holds UTF-8: the text is encoded here, in a buffer each value keeps, rather than
        // by the engine for every value.
        if (m_utf8.size() <= index)
            m_utf8.resize(index + 1);
        // Each parameter index keeps its own buffer, because SQLITE_STATIC lets the engine read
        // the bytes in place until the value is bound again or the statement is finalized. Binding
        // the same index again reuses that buffer.
        QByteArray& buffer = m_utf8[index];
        // requiredSpace is a worst-case size; the length passed on is the one actually written,
        // taken from the end pointer.
        buffer.resize(m_encoder.requiredSpace(text.size()));
        const char* end = m_encoder.appendToBuffer(buffer.data(), text);
        sqlite3_bind_text(m_statement, index + 1, buffer.constData(), int(end - buffer.constData()),
                          SQLITE_STATIC);
    } else
        m_query.bindValue(index, text.toString());
}

void PreparedStatement::bindDouble(int index, double value) {
    if (m_statement)
        sqlite3_bind_double(m_statement, index + 1, value);
    else
        m_query.bindValue(index, value);
}

void PreparedStatement::bindInteger(int index, qint64 value) {
    if (m_statement)
        sqlite3_bind_int64(m_statement, index + 1, value);
    else
        m_query.bindValue(index, value);
}

void PreparedStatement::bindBlob(int index, const QByteArray& value) {
    if (value.isNull())
        bindNull(index);
    else if (m_statement)
        sqlite3_bind_blob(m_statement, index + 1, value.constData(), int(value.size()), SQLITE_STATIC);
    else
        m_query.bindValue(index, value);
}

bool PreparedStatement::exec() {
    m_error.clear();
    if (!m_statement)
        return m_query.exec() || fail(m_query.lastError().text());
    // SQLITE_ROW also counts as success, so a statement that yields rows runs only to its first
    // row before the reset.
    const int stepped = sqlite3_step(m_statement);
    const bool ok = stepped == SQLITE_DONE || stepped == SQLITE_ROW;
    if (!ok)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_handle));
    // Reset at once, so that a later commit or rollback never finds the statement running.
    sqlite3_reset(m_statement);
    return ok;
}
