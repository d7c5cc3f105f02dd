#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Clock;
class Database;
class Messages;
class Session;

// The small set of database services every window uses. A failing statement never escapes: the
// service shows its fixed error text as an error message, logs it with the engine's message, and
// returns its failure value. Every
// statement takes its values as bound parameters.
class DataServices {
public:
    DataServices(Database& db, Session& session, Messages& messages, Clock& clock);

    Database& database() { return m_db; }
    Session& session() { return m_session; }
    Messages& messages() { return m_messages; }
    Clock& clock() { return m_clock; }

    // Deletes the row with that key; the table must be one of the schema's.
    bool deleteById(const QString& table, qint64 id);
    bool execSql(const QString& sql, const QVariantList& params = {});
    // As execSql, for a statement of a transaction that goes on when it fails.
    bool execSqlKeepingTransaction(const QString& sql, const QVariantList& params = {});
    // The first column of the first row as text; empty when there is no row or on failure.
    QString queryText(const QString& sql, const QVariantList& params = {});
    // The first column of the first row as a number; 0 when there is no row or on failure.
    qint64 queryInt(const QString& sql, const QVariantList& params = {});
    // Runs a query into the caller's query object; false on failure.
    bool openQuery(QSqlQuery& query, const QString& sql, const QVariantList& params = {});
    // Replaces the items by the first column of every row whose text is not blank after trimming
    // (the value kept untrimmed), in row order. When the query fails the items are left as they were.
    void fillList(QStringList& items, const QString& sql, const QVariantList& params = {});
    // Adds a row to the operation log for the current operator; failures are ignored.
    void writeLog(const QString& event);
    // The same for the operator of that name (a login that failed names who was tried).
    void writeLogFor(const QString& operatorName, const QString& event);
    // Whether the current operator holds the right with that three-digit code.
    bool hasRight(const QString& code);

    static QString deleteFailedText();
    static QString operationFailedText();
    static QString openFailedText();

private:
    void fail(const QString& text);

    Database& m_db;
    Session& m_session;
    Messages& m_messages;
    Clock& m_clock;
};
