#pragma once

#include "db/SortOrder.h"
#include "db/SqlDialect.h"
#include "db/SqlStatement.h"
#include "lists/ListTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class Database;
class QSqlQuery;

// Reads the rows of a list statement over a table ("SELECT * FROM <table> WHERE ...", no order clause:
// the base statement, selecting the table's columns in their order) a page at a time, in the order of
// its sort columns, each ascending or descending, and then the table's key, so that the order is total
// and pages never overlap. Each sort column is ordered as the table's description says (ListTable). A
// page continues after the last row of the page before it (keyset paging); rows whose sort value is null
// come first in ascending and last in descending order, as the engine sorts them.
//
// Pages are read in one of two ways, chosen from the number of rows the statement holds:
// - walking the first sort column's index and keeping the rows the statement holds, when they are many
//   (a page then costs a few hundred index steps whatever the size of the table);
// - reading the statement's rows with the statement's own best plan and sorting them, when they are
//   few or the sort column has no index.
// The count and the column sums always come from the statement's own best plan.
class KeysetPager {
public:
    // A place in the order: before the first row, or just after the row with those sort values and key.
    struct Cursor {
        bool atStart = true;
        QVariantList keys; // the values of the sort columns, in their order
        qint64 id = 0;
    };
    struct Totals {
        qint64 count = 0;
        QList<double> sums; // in summedColumns() order
    };

    KeysetPager() = default;
    // The keys are sortable columns of the table (ListTable::sortableColumn) in their order; other names
    // and repeated columns are left out, the table's key ends the order, and no key at all means the
    // table's default sort column. keyConditions are conditions every row of the base statement meets on
    // what the first sort column is ordered by (the column or its sort key), with "%1" where that goes;
    // they keep a walk along the index within their range.
    KeysetPager(ListTable table, SqlStatement base, const QList<SortOrder::Key>& keys,
                SqlStatement keyConditions = {});

    const ListTable& table() const { return m_table; }

    // The columns totals() sums: by default every summable column of the table; other names are left
    // out.
    void setSummedColumns(const QStringList& columns);
    // A statement that answers the count and the sums (count, then the sums of the columns given, in
    // their order) from totals kept apart from the rows, or an empty one when those totals cannot
    // answer the base statement; totals() reads it instead of the rows when it is not empty.
    using KeptTotals = std::function<SqlStatement(const QStringList& summed, const SqlDialect& dialect)>;
    void setKeptTotals(KeptTotals kept) { m_keptTotals = std::move(kept); }
    // The engine the statements are written for (SQLite unless told).
    void setDialect(const SqlDialect& dialect) { m_dialect = dialect; }
    const QStringList& summedColumns() const { return m_summed; }

    // The sort columns as taken, the key last.
    QList<SortOrder::Key> sortKeys() const;
    // The order as an ORDER BY list ("F_nameSortKey DESC, F_code, F_ID DESC").
    QString orderBy() const;

    // Chooses how pages are read, from the number of rows the statement holds and the table's size.
    void choosePlan(qint64 rows, qint64 tableRows);

    // The number of rows and the sum of each sum column over all of them; nullopt when it fails.
    std::optional<Totals> totals(Database& db) const;
    SqlStatement totalsStatement() const;
    // The statements rowsAfter() runs for a page, one after the other until the page is full: the rows
    // whose sort value is null and those with one, in the order's turn.
    QList<SqlStatement> pageStatements(const Cursor& cursor, int limit) const;
    // Up to `limit` rows after the cursor, each the table's columns and then the sort keys the order uses;
    // nullopt when it fails.
    std::optional<QList<QVariantList>> rowsAfter(Database& db, const Cursor& cursor, int limit) const;
    // The cursors just after each of up to `count` rows that follow the cursor once `skip` rows are
    // passed over; only sort values and keys are read. Reaches pages far down the list in one
    // statement, answered by the statement's own best plan.
    std::optional<QList<Cursor>> cursorsAfter(Database& db, const Cursor& cursor, qint64 skip,
                                              int count) const;
    // The cursor just after the row (a row as rowsAfter returns it).
    Cursor cursorOf(const QVariantList& row) const;
    // The number of rows before the row with that key: -1 when the statement does not hold it,
    // nullopt when it fails.
    std::optional<qint64> rowsBefore(Database& db, qint64 id) const;

    // The largest key of the table: a cheap upper bound of its size, for choosePlan().
    std::optional<qint64> tableSize(Database& db) const;

private:
    // A run of rows in the order: those with a null sort value, or those with one.
    struct Segment {
        QString condition;
        QVariantList params;
        QString orderBy;
    };
    enum class Form { Walk, Sorted, Plain }; // how key expressions are written, see keyExpression()
    struct Key {
        QString column;
        QString order; // the column the engine orders by: the column's sort key, or the column itself
        bool descending;
        int index; // position of `order` in a row read (the table's columns, then the sort keys read)
    };

    void addKey(const QString& column, bool descending);

    // The segments after the cursor in the order, or in the reverse order.
    QList<Segment> segmentsAfter(const Cursor& cursor, bool reversed, Form form) const;
    // The condition "after the cursor" on the sort columns from the n-th on and the key.
    SqlStatement tailAfter(const Cursor& cursor, qsizetype n, bool reversed, Form form) const;
    // Whether an order places the first key's nulls itself, or they form a segment apart.
    enum class Nulls { Apart, Ordered };
    // The order of the sort columns from the n-th on and the key.
    QString tailOrder(qsizetype n, bool reversed, Form form, Nulls firstKeyNulls = Nulls::Apart) const;
    QString keyExpression(const QString& column, Form form) const;
    QStringList keyColumns() const;
    std::optional<qint64> count(Database& db, const Segment& segment) const;
    // The statement reading up to `limit` rows of the segment after passing over `skip`, selecting the
    // expressions.
    SqlStatement segmentStatement(const Segment& segment, Form form, const QStringList& selected, qint64 skip,
                                  qint64 limit) const;
    // Runs the segments after the cursor in turn, selecting the expressions (written for the form of the
    // plan), passing over `skip` rows, until `limit` rows were handed to `take`; false when a statement
    // fails.
    bool read(Database& db, Form form, const Cursor& cursor, const QStringList& selected, qint64 skip,
              qint64 limit, const std::function<void(const QSqlQuery&)>& take) const;
    QStringList rowColumns() const;

    ListTable m_table;
    SqlStatement m_base;
    SqlStatement m_keyConditions;
    KeptTotals m_keptTotals;
    QStringList m_summed;
    QList<Key> m_keys;          // empty: by the table's key alone
    QStringList m_sortKeysRead; // the sort-key columns of the order, read with each row after the columns
    bool m_idDescending = false;
    bool m_indexed = false;
    bool m_walk = false;
    SqlDialect m_dialect{SqlDialect::Engine::Sqlite};
};
