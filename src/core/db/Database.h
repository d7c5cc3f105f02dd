#pragma once

#include "db/DatabaseAddress.h"
#include "db/SqlDialect.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Failed statements: the statement's text and the engine's message (never the bound values, which
// may hold password hashes).
Q_DECLARE_LOGGING_CATEGORY(databaseLog)

// One connection to the program's database. Every statement binds its values as positional ("?")
// parameters; failures come back as results with the engine's text in lastError(), never as
// exceptions, and are written to the log (databaseLog) with the statement. Several Database objects may be
// open on one file (each has its own connection), for work that runs off the user-interface thread.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing SQLite database file of this program. Fails when the file is missing, is no
    // database, or lacks the program's tables. A file that cannot be written (or lies in a folder that
    // cannot be written) is opened read-only, without changing its journal mode: it can be read,
    // checked and copied, and every write fails with the engine's message.
    bool open(const QString& filePath);
    // Opens the register at the address: a file as open(filePath) does, or a database on a server, which
    // must hold the program's tables.
    bool open(const DatabaseAddress& address);
    // Connects to a database on a server without checking its contents: used to build a new register
    // there, and to look at a server database that is not one yet.
    bool openServerForCreation(const DatabaseAddress& address);
    // Opens an existing database file that nobody writes (a backup) read-only whatever its
    // permissions, for checking it: nothing in the file changes and no companion file is made.
    bool openUnchanging(const QString& filePath);
    // True when the open connection cannot write.
    bool isReadOnly() const { return m_readOnly; }
    // Creates (or opens) the SQLite file without checking its contents: used to build a new database.
    bool openForCreation(const QString& filePath);
    void close();
    bool isOpen() const;

    // The file of a SQLite database; empty for a server database.
    const QString& filePath() const { return m_filePath; }
    // What this connection was opened on: another connection opened on it reaches the same database.
    const DatabaseAddress& address() const { return m_address; }
    bool isServer() const { return m_dialect.engine() == SqlDialect::Engine::Postgres; }
    const SqlDialect& dialect() const { return m_dialect; }
    QSqlDatabase connection() const;
    QString lastError() const { return m_lastError; }
    // True when the engine's message says that a server wants a password and none was given.
    static bool isPasswordRequest(const QString& engineText);

    // Runs a statement; the returned query is active when it succeeded.
    QSqlQuery run(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns no rows.
    bool execute(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns no rows and whose failure leaves the transaction it runs in usable:
    // a server otherwise refuses every later statement of a transaction in which one failed.
    bool tryExecute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid value when there is none or the statement failed.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The key the last insert on this connection wrote.
    qint64 lastInsertId();

    bool tableExists(const QString& table);

    // Transactions nest: only the outermost one reaches the engine; a rollback anywhere makes the
    // outermost commit fail. Use Transaction rather than these.
    // A writing transaction takes the write lock at its start; a reading one only holds a snapshot.
    bool beginTransaction(bool writing = true);
    bool commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_transactionDepth > 0; }

private:
    // How a connection opens its file. Unchanging: read-only, and the engine is told that nobody changes
    // the file, which lets it read a write-ahead-logged database in a folder it cannot write to.
    enum class Access { ReadWrite, ReadOnly, Unchanging };

    bool openConnection(const QString& filePath, Access access);
    bool openServerConnection(const DatabaseAddress& address);
    bool runConnectionSetup();
    // Fails unless the server database orders text by character codes.
    bool checkServerCollation();
    // Fails unless the open connection holds the program's meta table.
    bool checkProgramDatabase(const QString& shownName);
    bool openProgramDatabase(const QString& filePath, Access access);
    void setError(const QString& text) { m_lastError = text; }
    // Keeps the engine's text and logs it with what failed.
    void fail(const QString& what, const QString& engineText);

    QString m_connectionName;
    QString m_filePath;
    DatabaseAddress m_address;
    // The key under which the open file is protected from the program's own file writers.
    QString m_protectedKey;
    SqlDialect m_dialect{SqlDialect::Engine::Sqlite};
    QString m_lastError;
    bool m_readOnly = false;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
};
