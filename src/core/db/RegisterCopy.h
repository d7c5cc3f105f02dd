#pragma once

#include "db/DatabaseAddress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;
struct TableDef;

// Copies a whole register onto a new database: an empty database on a server, or a SQLite file that
// does not exist yet (built under a temporary name and renamed into place when complete). Every table
// of the schema with every column the new database has, keys kept as they are, the engine's key
// counters continued after them; then each table is compared with the original: its row count, and per
// column the sum (numbers) or the total length (texts, dates, sort keys) and the count of values that
// are not empty. The copy lands in one transaction and only when everything agrees; otherwise nothing
// is written. Rows are read and written in batches, so a large register needs little memory. Pictures
// are not part of the database and stay where they are.
class RegisterCopy {
public:
    // What was copied into one table and how the check went: no differences when it agrees.
    struct TableResult {
        QString table;
        qint64 rows = 0;
        QStringList differences;
    };
    // What the copy is doing when it tells its progress.
    enum class Stage { Rows, Check, Indexes };
    // Told as the copy goes on. Rows: after each batch, the table, its rows copied so far and its rows in
    // all. Check: before a table is compared, the table, the tables compared before it and the tables in
    // all. Indexes: before an index is built, its table, the indexes built so far and the indexes in all.
    using Progress = std::function<void(Stage stage, const QString& table, qint64 done, qint64 total)>;

    RegisterCopy(const DatabaseAddress& source, const DatabaseAddress& target);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Copies and checks. False with the reason in errorText(); the tables checked so far are in tables()
    // then too, with their differences.
    bool run();

    const QList<TableResult>& tables() const { return m_tables; }
    QString errorText() const { return m_error; }

    // The most values one insert statement binds (several rows a statement).
    static constexpr int valuesPerStatement = 4000;

private:
    // A column copied, and how it is checked: whole numbers and fractions by their sum, everything else
    // (texts, dates, sort keys) by its total length.
    struct Column {
        enum class Check { Whole, Fraction, Length };
        QString name;
        Check check = Check::Length;
    };

    bool copyInto(Database& source, Database& target);
    bool copyTable(Database& source, Database& target, const TableDef& table, const QList<Column>& columns);
    bool compareTable(Database& source, Database& target, const TableDef& table, const QList<Column>& columns,
                      TableResult& result);
    static QList<Column> columnsOf(Database& target, const TableDef& table);
    bool fail(const QString& text);

    DatabaseAddress m_source;
    DatabaseAddress m_target;
    Progress m_progress;
    QList<TableResult> m_tables;
    QString m_error;
};
