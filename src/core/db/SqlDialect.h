#pragma once

#include "db/ColumnType.h"

#include <QString>
#include <QStringList>

// Everything that differs between the database engines the program runs on.
class SqlDialect {
public:
    enum class Engine { Sqlite, Postgres };

    explicit SqlDialect(Engine engine) : m_engine(engine) {}

    Engine engine() const { return m_engine; }
    QString driverName() const;

    // The column type as written in CREATE TABLE; text columns compare without regard to case.
    QString columnDefinition(ColumnType type, int length) const;
    // The type of a column holding sort keys (ChineseCollation::sortKey): bytes, compared byte by byte.
    QString sortKeyDefinition() const;

    // The statements run on every new connection; a read-only connection changes nothing in the file.
    QStringList connectionSetup(bool readOnly) const;

    // The statements run once on a new database before its tables are made.
    QStringList schemaSetup() const;

    // The statements that make the transaction just begun read one snapshot of the database from its
    // first statement to its end, so a count and the rows read after it agree.
    QStringList readSnapshot() const;

    // A statement, with the target file as its one parameter, that writes a consistent copy of the
    // open database; empty when the engine cannot do it in SQL.
    QString copyDatabaseTo() const;

    // The statement that compacts the database.
    QString compact() const;

    // The statement that checks the database's integrity; its only row reads "ok" when sound.
    QString integrityCheck() const;
    // A faster check of the same kind (no index contents compared); its only row reads "ok" when sound.
    QString quickCheck() const;

    // Whether a table of that name exists: a statement with the name as its one parameter.
    QString tableExists() const;

    // Whether an index of that name exists: a statement with the name as its one parameter.
    QString indexExists() const;

    // The statements that begin, commit and roll back a transaction. A writing transaction takes the
    // write lock at its start (waiting the busy timeout for another writer), so that a read inside it
    // never has to be upgraded to a write, which the engine refuses at once when another connection
    // writes; a reading transaction (or one on a read-only connection) only holds a snapshot.
    QString beginTransaction(bool reading) const;
    QString commitTransaction() const;
    QString rollbackTransaction() const;

    // The key of the row the last insert wrote.
    QString lastInsertId() const;

    // The join that reads the table on its left first, in the order of its index ("CROSS JOIN" tells
    // SQLite not to reorder; a server plans the order itself). Followed by the joined table and ON.
    QString leftFirstJoin() const;

    // The whole number the expression gives, as text of at least `width` digits with leading zeros.
    QString zeroPadded(const QString& expression, int width) const;

    // The collation of the database the connection is on, and whether it orders text by character codes
    // (upper-case letters before lower-case ones, as a file database does).
    QString databaseCollation() const;

    // The names of the tables in the database, one a row.
    QString tableNames() const;

    // The statement that makes the next key the engine assigns in the table follow its greatest key, after
    // rows were written with their keys; empty when the engine does that by itself.
    QString continueKeysAfter(const QString& table) const;

    // The channel on which a server tells its other connections that equipment items changed; empty when
    // the engine cannot notify other connections.
    QString itemsChangedChannel() const;
    // The statement that sends that notice; run inside the writing transaction, it goes out when the
    // transaction commits (and not at all when it rolls back). Empty when the engine cannot notify.
    QString itemsChangedNotice() const;

private:
    Engine m_engine;
};
