#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

class Database;
struct sqlite3;
struct sqlite3_stmt;

// A statement prepared once and run for many rows, its values bound by position without a QVariant
// per value: on SQLite straight through the engine's own statement (the connection's, inside its
// transaction), on a server through QSqlQuery. Made for writing many rows, such as an import. Blobs
// are bound where they lie: they must stay unchanged until exec() returns.
class PreparedStatement {
public:
    explicit PreparedStatement(Database& db);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Prepares the statement ("?" marks its values); false with errorText() when the engine refuses it.
    bool prepare(const QString& sql);

    // Binds the value numbered from 0.
    void bindNull(int index);
    // A null view binds NULL.
    void bindText(int index, QStringView text);
    void bindDouble(int index, double value);
    void bindInteger(int index, qint64 value);
    // A null array binds NULL.
    void bindBlob(int index, const QByteArray& value);

    // Runs the statement with the values bound; false with errorText() when the engine refuses it.
    // The values stay bound for the next run.
    bool exec();

    const QString& errorText() const { return m_error; }

private:
    bool fail(const QString& text);

    Database& m_db;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QSqlQuery m_query;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QList<QByteArray> m_utf8;
    QString m_error;
};
