/*
 * Drives a table model from a loader on a worker thread. Each statement, sort or refresh becomes a
 * numbered rebuild request queued to the loader, and the answers come back as signals that the
 * model accepts only for the generation it expects. m_generation is the newest request and m_shown
 * the one whose rows are on screen, while the atomic m_latest and the canceller let the worker
 * drop or stop older work. Rows live in a page cache: data() asks for missing pages and their
 * neighbours, and onPageLoaded announces them through dataChanged. Notices from other connections
 * are gathered by a single-shot timer and turned into refreshes.
 */
#include "lists/WindowedListModel.h"

#include "db/Database.h"
#include "db/SideConnections.h"
#include "grid/GridRoles.h"

#include <QSqlError>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <limits>

// The loader is moved to the model's own thread, so every call on it must be queued, and it is
// deleted on that thread when the thread finishes. Registering the metatypes lets Result and the
// row lists travel through queued signals.
WindowedListModel::WindowedListModel(Database& db, ListTable table, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_table(std::move(table)),
      m_sumColumns(m_table.summableColumns()) {
    qRegisterMetaType<WindowedListLoader::Result>();
    qRegisterMetaType<QList<QVariantList>>();
    m_loader = new WindowedListLoader(m_latest, m_canceller);
    m_loader->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(m_loader, &WindowedListLoader::rebuilt, this, &WindowedListModel::onRebuilt);
    connect(m_loader, &WindowedListLoader::pageLoaded, this, &WindowedListModel::onPageLoaded);
    connect(m_loader, &WindowedListLoader::failed, this, &WindowedListModel::onFailed);
    m_thread.setObjectName(QStringLiteral("list ") + m_table.name());
    m_thread.start();
    // The callback closes the worker's connection with a blocking queued call, so the caller waits
    // until the worker has run it.
    m_sideConnection = SideConnections::add([loader = m_loader] {
        QMetaObject::invokeMethod(loader, &WindowedListLoader::closeConnection, Qt::BlockingQueuedConnection);
    });
    // The timer is started only when it is idle (onNotification), so notices within 250 ms of the
    // first one lead to a single refresh.
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(250);
    connect(&m_changeDelay, &QTimer::timeout, this, &WindowedListModel::refreshForChangesElsewhere);
}

// The side-connection callback is removed first, so nothing invokes the loader during teardown.
// Then m_latest is raised above every generation and the running statement is cancelled, and only
// after that is the thread stopped and joined.
WindowedListModel::~WindowedListModel() {
    SideConnections::remove(m_sideConnection);
    // Whatever is still queued is superseded; a statement under way is cancelled.
    m_latest.store(std::numeric_limits<quint64>::max());
    m_canceller.cancel();
    m_thread.quit();
    m_thread.wait();
}

// The statement, bounds and kept totals are stored before setSortKeys, because that call builds
// the pager from them and starts the rebuild.
void WindowedListModel::setQuery(const SqlStatement& base, const QList<SortOrder::Key>& keys,
                                 OrderBounds bounds, KeysetPager::KeptTotals kept) {
    m_statement = base;
    m_bounds = std::move(bounds);
    m_keptTotals = std::move(kept);
    setSortKeys(keys);
}

// Passing no keys leaves m_sortKeys empty, so the pager orders by the table's default sort column.
void WindowedListModel::setStatement(const SqlStatement& statement) {
    setQuery(statement, {});
}

void WindowedListModel::setSort(const QString& field, Qt::SortOrder order) {
    // A field with no sortable column returns here and keeps the current order; setSortKeys would
    // instead drop it and fall back to the default order.
    if (m_table.sortableColumn(field).isEmpty() || m_statement.isEmpty())
        return;
    setSortKeys({{field, order == Qt::DescendingOrder}});
}

void WindowedListModel::setSortKeys(const QList<SortOrder::Key>& keys) {
    if (m_statement.isEmpty())
        return;
    m_sortKeys.clear();
    for (const SortOrder::Key& key : keys) {
        const QString column = m_table.sortableColumn(key.field);
        if (!column.isEmpty())
            m_sortKeys.append({column, key.descending});
    }
    // This is a full rebuild rather than a refresh, since the new order puts different rows on
    // every cached page.
    startRebuild(false);
}

// The order clause comes from a freshly built pager, so it follows m_sortKeys even before the rows
// of that order are shown.
SqlStatement WindowedListModel::orderedStatement() const {
    return {m_statement.text + QStringLiteral(" ORDER BY ") + orderBy(), m_statement.params};
}

SqlStatement WindowedListModel::countStatement() const {
    return {QStringLiteral("SELECT count(*) FROM (%1) AS listed").arg(m_statement.text), m_statement.params};
}

QList<SortOrder::Key> WindowedListModel::sortKeys() const {
    return pager().sortKeys();
}

QString WindowedListModel::orderBy() const {
    return pager().orderBy();
}

QString WindowedListModel::sortColumn() const {
    return sortKeys().first().field;
}

Qt::SortOrder WindowedListModel::sortOrder() const {
    return sortKeys().first().descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

// A new pager is built on each call from the current statement and keys, and the bounds callback
// is asked about the first sort column. It carries no summed columns; startRebuild adds them.
KeysetPager WindowedListModel::pager() const {
    // The owner of the statement tells which of its conditions bound the first sort column.
    const QString first = m_sortKeys.isEmpty() ? m_table.defaultSort() : m_sortKeys.first().field;
    KeysetPager pager(m_table, m_statement, m_sortKeys, m_bounds ? m_bounds(first) : SqlStatement());
    pager.setDialect(m_db.dialect());
    pager.setKeptTotals(m_keptTotals);
    return pager;
}

void WindowedListModel::sort(int column, Qt::SortOrder order) {
    if (column >= 0 && column < m_table.columns().size())
        setSort(m_table.columns().at(column), order);
}

// A scratch pager takes the fields, and its accepted list is compared with the current one, so an
// equivalent set causes no refresh.
void WindowedListModel::setSumColumns(const QStringList& fields) {
    KeysetPager check(m_table, {}, {});
    check.setSummedColumns(fields);
    if (check.summedColumns() == m_sumColumns)
        return;
    m_sumColumns = check.summedColumns();
    refreshRows();
}

// Nothing is refreshed before the first rebuild has landed (m_shown 0). For example, after setSort
// queued generation 5 while 4 is shown and is not a refresh, this call makes generation 6 a full
// rebuild.
void WindowedListModel::refreshRows() {
    if (m_shown == 0 || m_statement.isEmpty())
        return;
    // While a new list is on its way, the rows shown are of another statement: that list is read anew.
    startRebuild(m_shown == m_generation || m_refreshing);
}

void WindowedListModel::followChanges(ChangeChannel channel) {
    m_channel = std::move(channel);
    listenForChanges();
}

// This runs at every rebuild so that a connection db reopened gets subscribed again. Comparing the
// driver with m_listening makes it do nothing on the same connection. m_listening is a QPointer,
// so a destroyed driver reads as null and the next driver is subscribed.
void WindowedListModel::listenForChanges() {
    const QString channel = m_channel ? m_channel(m_db.dialect()) : QString();
    if (channel.isEmpty() || !m_db.isOpen())
        return;
    QSqlDriver* driver = m_db.connection().driver();
    if (driver == m_listening)
        return;
    if (!driver->subscribedToNotifications().contains(channel) && !driver->subscribeToNotification(channel)) {
        qCWarning(databaseLog) << "cannot listen for changes of" << m_table.name() << ":"
                               << driver->lastError().text();
        return;
    }
    m_listening = driver;
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource source, const QVariant&) {
                onNotification(name, source);
            });
}

void WindowedListModel::onNotification(const QString& channel, QSqlDriver::NotificationSource source) {
    // The program's own writes on this connection are followed by a refresh of their own.
    if (source == QSqlDriver::SelfSource || !m_channel || channel != m_channel(m_db.dialect()))
        return;
    if (!m_changeDelay.isActive())
        m_changeDelay.start();
}

// changedElsewhere is emitted before the refresh is queued; refreshRows repeats the same guard.
void WindowedListModel::refreshForChangesElsewhere() {
    if (m_shown == 0 || m_statement.isEmpty())
        return;
    Q_EMIT changedElsewhere();
    refreshRows();
}

// Each call takes the next generation. The generation is stored in m_latest before the request is
// queued, so the worker can tell older queued requests are superseded. A refresh passes the pages
// cached now and the shown generation, letting the worker re-read exactly those pages with that
// generation's page starts. m_requested is cleared so the same pages can be asked for again.
void WindowedListModel::startRebuild(bool refresh) {
    listenForChanges();
    WindowedListLoader::Request request;
    request.generation = ++m_generation;
    request.database = m_db.address();
    request.pager = pager();
    request.pager.setSummedColumns(m_sumColumns);
    if (refresh) {
        request.pages = m_cache.pages();
        request.keepStartsOf = m_shown;
    }
    m_refreshing = refresh;
    m_latest.store(m_generation);
    // The older list's statement under way stops now rather than run to its end on the worker.
    m_canceller.cancelBefore(m_generation);
    m_requested.clear();
    QMetaObject::invokeMethod(
        m_loader, [loader = m_loader, request] { loader->rebuild(request); }, Qt::QueuedConnection);
}

// This is const because data() calls it; its bookkeeping is mutable. With 450 rows, page 2 starts
// at row 400, which is less than 450, so it is read; page 3 starts at 600 and is skipped. The
// request carries m_shown because its rows index into the rows on screen.
void WindowedListModel::requestPage(int page) const {
    if (m_shown == 0 || page < 0 || qint64(page) * PageSize >= m_count || m_requested.contains(page) ||
        m_cache.contains(page))
        return;
    m_requested.insert(page);
    QMetaObject::invokeMethod(
        m_loader, [loader = m_loader, generation = m_shown, page] { loader->loadPage(generation, page); },
        Qt::QueuedConnection);
}

// Only the newest generation's result is applied. The count is clamped because the model counts
// rows as int.
void WindowedListModel::onRebuilt(const WindowedListLoader::Result& result) {
    if (result.generation != m_generation)
        return;
    const int count = int(std::min<qint64>(result.totals.count, std::numeric_limits<int>::max()));
    const int columns = columnCount();
    if (m_refreshing) {
        // The same list with fresh values: rows come or go at the end, the rest change in place.
        if (count < m_count) {
            // m_count changes between the begin and end calls, so views see the old count before
            // the change and the new one after.
            beginRemoveRows({}, count, m_count - 1);
            m_count = count;
            endRemoveRows();
        } else if (count > m_count) {
            beginInsertRows({}, m_count, count - 1);
            m_count = count;
            endInsertRows();
        }
        applyResult(result);
        if (m_count > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_count - 1, columns - 1));
    } else {
        // A new statement or sort replaces every row, so views are reset instead of being told of
        // single changes.
        beginResetModel();
        m_count = count;
        applyResult(result);
        endResetModel();
    }
    // The header carries the sums, so it is reported changed on both paths.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
    Q_EMIT rebuilt(m_count);
    checkFinished();
}

// Both paths of onRebuilt call this inside their begin/end calls. Sums are matched to columns by
// position in the pager's summed list, and a missing position reads as a default value through
// value(). The cache is replaced by the result's pages.
void WindowedListModel::applyResult(const WindowedListLoader::Result& result) {
    // Pages asked for before the rebuild landed belong to rows no longer shown.
    m_requested.clear();
    m_shown = result.generation;
    m_pager = result.pager;
    m_sums.clear();
    for (qsizetype i = 0; i < result.pager.summedColumns().size(); ++i)
        m_sums.insert(result.pager.summedColumns().at(i), result.totals.sums.value(i));
    m_cache.clear();
    for (auto it = result.pages.cbegin(); it != result.pages.cend(); ++it)
        m_cache.insert(it.key(), it.value());
}

// Pages of any generation other than the one shown are dropped. The range is cut at m_count: with
// 450 rows, page 2's 50 rows cover rows 400 to 449. An empty page gives last below first and no
// signal.
void WindowedListModel::onPageLoaded(quint64 generation, int page, const QList<QVariantList>& rows) {
    if (generation != m_shown)
        return;
    m_requested.remove(page);
    m_cache.insert(page, rows);
    const int first = page * PageSize;
    const int last = std::min(m_count, first + int(rows.size())) - 1;
    if (last >= first)
        Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
    checkFinished();
}

void WindowedListModel::onFailed(quint64 generation, const QString& error) {
    // The newest rebuild failed before its rows were shown. Marking its generation as shown
    // empties the list and ends isLoading. A failed page read of the shown rows only forgets the
    // pending pages, and any other generation is ignored without a signal.
    if (generation == m_generation && generation != m_shown) {
        // The rebuild failed: the list stays empty until the next one.
        beginResetModel();
        m_shown = generation;
        m_pager = KeysetPager(m_table, {}, {});
        m_count = 0;
        m_sums.clear();
        m_cache.clear();
        endResetModel();
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    } else if (generation == m_shown) {
        m_requested.clear();
    } else {
        return;
    }
    Q_EMIT failed(error);
    checkFinished();
}

bool WindowedListModel::isLoading() const {
    // Loading lasts while the newest rebuild has not landed or any page request is outstanding.
    return m_shown != m_generation || !m_requested.isEmpty();
}

void WindowedListModel::checkFinished() {
    if (!isLoading())
        Q_EMIT loadingFinished();
}

// A local event loop lets the worker's queued signals be delivered. The loop quits on
// loadingFinished or on the timeout, so the state is checked again afterwards.
bool WindowedListModel::waitUntilLoaded(int timeoutMs) {
    if (!isLoading())
        return true;
    QEventLoop loop;
    connect(this, &WindowedListModel::loadingFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !isLoading();
}

// Reads only from the cache and, unlike data(), never asks for a missing page; a short last page
// leaves the rows past its end empty.
QVariantMap WindowedListModel::record(int row) {
    QVariantMap values;
    if (row < 0 || row >= m_count)
        return values;
    const RowPageCache::Rows* rows = m_cache.find(row / PageSize);
    if (!rows || row % PageSize >= rows->size())
        return values;
    const QVariantList& cells = rows->at(row % PageSize);
    const QStringList& names = m_table.columns();
    for (int c = 0; c < names.size(); ++c)
        values.insert(names.at(c), cells.value(c));
    return values;
}

// Runs synchronously on db through the pager of the shown rows. The number of rows ordered before
// the id is the row index, accepted only within m_count.
int WindowedListModel::rowOfId(qint64 id) {
    if (m_shown == 0 || m_count == 0)
        return -1;
    const std::optional<qint64> before = m_pager.rowsBefore(m_db, id);
    return before && *before >= 0 && *before < m_count ? int(*before) : -1;
}

int WindowedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int WindowedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_table.columns().size());
}

// Only the display and edit roles carry values. A missing page is requested, and its cell stays
// empty until onPageLoaded. With PageSize 200, offsets 150 and up prefetch the next page and
// offsets below 50 the previous one; requestPage ignores page -1 and pages past the end.
QVariant WindowedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_count)
        return {};
    const int page = index.row() / PageSize;
    const int offset = index.row() % PageSize;
    const RowPageCache::Rows* rows = m_cache.find(page);
    if (!rows)
        requestPage(page);
    // Read the neighbouring page ahead when the view comes near it.
    if (offset >= PageSize - PageSize / 4)
        requestPage(page + 1);
    else if (offset < PageSize / 4)
        requestPage(page - 1);
    return rows && offset < rows->size() ? rows->at(offset).value(index.column()) : QVariant();
}

// Vertical headers and sections out of range fall back to the base class. A summable column
// outside m_sumColumns answers nothing, while a summed column missing from m_sums reads as 0.
QVariant WindowedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString& field = m_table.columns().at(section);
    if (role == Qt::DisplayRole || role == GridRoles::FieldNameRole)
        return field;
    if (role == GridRoles::ColumnSumRole) {
        if (!m_table.summableColumns().contains(field))
            return {};
        // A sum not computed is not known: the list sums only what it was asked to.
        if (!m_sumColumns.contains(field))
            return {};
        return m_sums.value(field, 0.0);
    }
    return {};
}
