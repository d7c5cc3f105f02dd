#pragma once

#include "db/SortOrder.h"
#include "db/SqlStatement.h"
#include "lists/KeysetPager.h"
#include "lists/ListTable.h"
#include "lists/RowPageCache.h"
#include "lists/WindowedListLoader.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <functional>

class Database;
class SqlDialect;

// A list over a table as a grid reads it, fit for millions of rows: one model column per column of the
// table (ListTable); the count and the column sums come from SQL; rows are read a page at a time around
// what the view asks for and kept in a bounded cache, so memory stays flat however many rows there are.
//
// The rows are those of a base statement ("SELECT * FROM <table> WHERE ...", no order clause) in the
// order of its sort keys. A new statement, sort or refresh starts a rebuild on a worker thread with its
// own connection; the model keeps showing the previous rows until the rebuild lands, and a rebuild
// superseded by a newer one is dropped, its statement under way cancelled. The rebuild brings the first page
// with it. Rows of a page not read yet show as empty cells until their page arrives (dataChanged).
//
// On a server the model can listen on the user-interface connection for the notice other workstations
// send when they write the table's rows (followChanges), and then refreshes as refreshRows() does;
// notices arriving close together are taken as one.
//
// Cells hold the raw values of the database (DisplayRole and EditRole). The horizontal header gives
// the field name (DisplayRole and GridRoles::FieldNameRole) and, for the summable columns, the sum
// over all rows of the list (GridRoles::ColumnSumRole).
class WindowedListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int PageSize = WindowedListLoader::PageSize;
    // Conditions every row of the base statement meets on what the list orders by when sorted by the
    // column (KeysetPager's keyConditions); empty when there are none.
    using OrderBounds = std::function<SqlStatement(const QString& column)>;
    // The notice channel of the table's writers on the engine; empty for none.
    using ChangeChannel = std::function<QString(const SqlDialect& dialect)>;

    // The worker opens its own connection on the database db has open; db itself answers rowOfId().
    WindowedListModel(Database& db, ListTable table, QObject* parent = nullptr);
    ~WindowedListModel() override;

    const ListTable& table() const { return m_table; }

    // Lists the rows of the base statement in the order of the keys (as setSortKeys takes them).
    // `kept` answers the count and sums from totals kept apart from the rows where it can
    // (KeysetPager::setKeptTotals).
    void setQuery(const SqlStatement& base, const QList<SortOrder::Key>& keys, OrderBounds bounds = {},
                  KeysetPager::KeptTotals kept = {});
    // Lists the rows of a complete statement, ordered by the table's default sort column.
    void setStatement(const SqlStatement& statement);
    // The statement listed, without its order clause: reports reuse it.
    const SqlStatement& lastStatement() const { return m_statement; }
    // The statement listed in the list's order, and the statement counting its rows: an export reads
    // the whole list through them.
    SqlStatement orderedStatement() const;
    SqlStatement countStatement() const;

    // Re-reads the rows in the order of the field. A field that is no sortable column keeps the current
    // order.
    void setSort(const QString& field, Qt::SortOrder order);
    // Re-reads the rows in the order of the keys, the first deciding, each next one ordering the rows
    // the ones before it tie on; fields that are no sortable column are passed over, and with no key
    // left the list is ordered by the table's default sort column.
    void setSortKeys(const QList<SortOrder::Key>& keys);
    // The order as taken, the key last.
    QList<SortOrder::Key> sortKeys() const;
    // The order as an ORDER BY list of the list's statement.
    QString orderBy() const;
    // The first sort column and its direction.
    QString sortColumn() const;
    Qt::SortOrder sortOrder() const;

    // The numeric columns whose sums the list computes, for the grid's sum footers: by default every
    // summable column; fewer make each rebuild cheaper. The sum of a column outside the set is not known
    // (GridRoles::ColumnSumRole answers nothing): the list's owner keeps the set in step with its
    // footers.
    void setSumColumns(const QStringList& fields);
    const QStringList& sumColumns() const { return m_sumColumns; }

    // Reads the count, the sums and the pages on screen again after values were written, without
    // changing the statement; the rows shown stay until the new ones arrive.
    void refreshRows();

    // True while a rebuild or a page read is under way.
    bool isLoading() const;
    // Runs the event loop until nothing is loading any more (for tests and measurements); false on
    // timeout.
    bool waitUntilLoaded(int timeoutMs = 60000);

    // The row's values by field name; empty when its page has not been read yet.
    QVariantMap record(int row);
    // The row with that key in the current order (counted by SQL), or -1 when the list
    // does not hold it.
    int rowOfId(qint64 id);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // A rebuild landed: the list now holds `count` rows.
    void rebuilt(int count);
    // A rebuild failed: the list is empty until the next one.
    void failed(const QString& error);
    // Everything asked for has landed.
    void loadingFinished();
    // Another connection changed rows: the refresh that reads them starts right after this signal.
    void changedElsewhere();

protected:
    // Listens for the notice of the channel from now on (on a server), and refreshes on each.
    void followChanges(ChangeChannel channel);

private:
    // The pager of the statement in the list's order.
    KeysetPager pager() const;
    void startRebuild(bool refresh);
    void requestPage(int page) const;
    void onRebuilt(const WindowedListLoader::Result& result);
    void applyResult(const WindowedListLoader::Result& result);
    void onPageLoaded(quint64 generation, int page, const QList<QVariantList>& rows);
    void onFailed(quint64 generation, const QString& error);
    void checkFinished();
    // Listens for the notice of changed rows on the connection db has open, once per connection.
    void listenForChanges();
    void onNotification(const QString& channel, QSqlDriver::NotificationSource source);
    void refreshForChangesElsewhere();

    Database& m_db;
    StatementCanceller m_canceller; // of the worker's connection; outlives the worker
    QThread m_thread;
    int m_sideConnection = 0;
    WindowedListLoader* m_loader = nullptr;
    std::atomic<quint64> m_latest{0};
    quint64 m_generation = 0; // the newest rebuild asked for
    quint64 m_shown = 0;      // the rebuild whose rows the model shows
    bool m_refreshing = false;

    const ListTable m_table;
    SqlStatement m_statement;
    QList<SortOrder::Key> m_sortKeys; // sortable columns of the table, in order
    OrderBounds m_bounds;
    KeysetPager::KeptTotals m_keptTotals;
    ChangeChannel m_channel;

    KeysetPager m_pager; // of the rows shown
    int m_count = 0;
    QStringList m_sumColumns;
    QHash<QString, double> m_sums; // of the rows shown, by column
    mutable RowPageCache m_cache{16};
    mutable QSet<int> m_requested; // pages asked of the worker and not landed yet

    QPointer<QSqlDriver> m_listening; // the driver of the connection listened on
    QTimer m_changeDelay;             // gathers notices arriving close together
};
