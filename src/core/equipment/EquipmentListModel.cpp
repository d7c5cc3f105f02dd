#include "equipment/EquipmentListModel.h"

#include "db/Database.h"
#include "equipment/EquipmentQuery.h"
#include "grid/GridRoles.h"

#include <QSqlError>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <limits>

EquipmentListModel::EquipmentListModel(Database& db, QObject* parent)
    : QAbstractTableModel(parent), m_db(db) {
    qRegisterMetaType<EquipmentListLoader::Result>();
    qRegisterMetaType<QList<QVariantList>>();
    m_loader = new EquipmentListLoader(m_latest);
    m_loader->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(m_loader, &EquipmentListLoader::rebuilt, this, &EquipmentListModel::onRebuilt);
    connect(m_loader, &EquipmentListLoader::pageLoaded, this, &EquipmentListModel::onPageLoaded);
    connect(m_loader, &EquipmentListLoader::failed, this, &EquipmentListModel::onFailed);
    m_thread.setObjectName(QStringLiteral("equipment-list"));
    m_thread.start();
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(250);
    connect(&m_changeDelay, &QTimer::timeout, this, &EquipmentListModel::refreshForChangesElsewhere);
    listenForChanges();
}

EquipmentListModel::~EquipmentListModel() {
    // Whatever is still queued is superseded; a statement under way ends before the thread does.
    m_latest.store(std::numeric_limits<quint64>::max());
    m_thread.quit();
    m_thread.wait();
}

void EquipmentListModel::setFilter(const EquipmentFilter& filter) {
    m_filter = filter;
    m_fromFilter = true;
    m_statement = EquipmentQuery::statement(filter);
    m_filter.sortKeys.clear();
    for (const SortOrder::Key& key : filter.sortKeys) {
        const QString column = EquipmentQuery::sortableColumn(key.field);
        if (!column.isEmpty())
            m_filter.sortKeys.append({column, key.descending});
    }
    startRebuild(false);
}

void EquipmentListModel::setStatement(const SqlStatement& statement) {
    m_statement = statement;
    m_fromFilter = false;
    m_filter.sortKeys.clear();
    startRebuild(false);
}

void EquipmentListModel::setSort(const QString& field, Qt::SortOrder order) {
    if (EquipmentQuery::sortableColumn(field).isEmpty() || m_statement.isEmpty())
        return;
    setSortKeys({{field, order == Qt::DescendingOrder}});
}

void EquipmentListModel::setSortKeys(const QList<SortOrder::Key>& keys) {
    if (m_statement.isEmpty())
        return;
    m_filter.sortKeys.clear();
    for (const SortOrder::Key& key : keys) {
        const QString column = EquipmentQuery::sortableColumn(key.field);
        if (!column.isEmpty())
            m_filter.sortKeys.append({column, key.descending});
    }
    startRebuild(false);
}

QList<SortOrder::Key> EquipmentListModel::sortKeys() const {
    return pager().sortKeys();
}

QString EquipmentListModel::orderBy() const {
    return pager().orderBy();
}

QString EquipmentListModel::sortColumn() const {
    return sortKeys().first().field;
}

Qt::SortOrder EquipmentListModel::sortOrder() const {
    return sortKeys().first().descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

EquipmentPager EquipmentListModel::pager() const {
    // A statement built from the filter tells which of its conditions bound the first sort column.
    const QString first =
        m_filter.sortKeys.isEmpty() ? QStringLiteral("F_code") : m_filter.sortKeys.first().field;
    EquipmentPager pager(m_statement, m_filter.sortKeys,
                         m_fromFilter ? EquipmentQuery::orderBounds(m_filter, first) : SqlStatement());
    pager.setDialect(m_db.dialect());
    return pager;
}

void EquipmentListModel::sort(int column, Qt::SortOrder order) {
    if (column >= 0 && column < EquipmentPager::columns().size())
        setSort(EquipmentPager::columns().at(column), order);
}

void EquipmentListModel::setSumColumns(const QStringList& fields) {
    EquipmentPager check;
    check.setSummedColumns(fields);
    if (check.summedColumns() == m_sumColumns)
        return;
    m_sumColumns = check.summedColumns();
    refreshRows();
}

void EquipmentListModel::refreshRows() {
    if (m_shown == 0 || m_statement.isEmpty())
        return;
    // While a new list is on its way, the rows shown are of another statement: that list is read anew.
    startRebuild(m_shown == m_generation || m_refreshing);
}

void EquipmentListModel::listenForChanges() {
    const QString channel = m_db.dialect().itemsChangedChannel();
    if (channel.isEmpty() || !m_db.isOpen())
        return;
    QSqlDriver* driver = m_db.connection().driver();
    if (driver == m_listening)
        return;
    if (!driver->subscribedToNotifications().contains(channel) && !driver->subscribeToNotification(channel)) {
        qCWarning(databaseLog) << "cannot listen for changed items:" << driver->lastError().text();
        return;
    }
    m_listening = driver;
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource source, const QVariant&) {
                onNotification(name, source);
            });
}

void EquipmentListModel::onNotification(const QString& channel, QSqlDriver::NotificationSource source) {
    // The program's own writes on this connection are followed by a refresh of their own.
    if (source == QSqlDriver::SelfSource || channel != m_db.dialect().itemsChangedChannel())
        return;
    if (!m_changeDelay.isActive())
        m_changeDelay.start();
}

void EquipmentListModel::refreshForChangesElsewhere() {
    if (m_shown == 0 || m_statement.isEmpty())
        return;
    Q_EMIT changedElsewhere();
    refreshRows();
}

void EquipmentListModel::startRebuild(bool refresh) {
    listenForChanges();
    EquipmentListLoader::Request request;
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
    m_requested.clear();
    QMetaObject::invokeMethod(
        m_loader, [loader = m_loader, request] { loader->rebuild(request); }, Qt::QueuedConnection);
}

void EquipmentListModel::requestPage(int page) const {
    if (m_shown == 0 || page < 0 || qint64(page) * PageSize >= m_count || m_requested.contains(page) ||
        m_cache.contains(page))
        return;
    m_requested.insert(page);
    QMetaObject::invokeMethod(
        m_loader, [loader = m_loader, generation = m_shown, page] { loader->loadPage(generation, page); },
        Qt::QueuedConnection);
}

void EquipmentListModel::onRebuilt(const EquipmentListLoader::Result& result) {
    if (result.generation != m_generation)
        return;
    const int count = int(std::min<qint64>(result.totals.count, std::numeric_limits<int>::max()));
    const int columns = columnCount();
    if (m_refreshing) {
        // The same list with fresh values: rows come or go at the end, the rest change in place.
        if (count < m_count) {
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
        beginResetModel();
        m_count = count;
        applyResult(result);
        endResetModel();
    }
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
    Q_EMIT rebuilt(m_count);
    checkFinished();
}

void EquipmentListModel::applyResult(const EquipmentListLoader::Result& result) {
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

void EquipmentListModel::onPageLoaded(quint64 generation, int page, const QList<QVariantList>& rows) {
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

void EquipmentListModel::onFailed(quint64 generation, const QString& error) {
    if (generation == m_generation && generation != m_shown) {
        // The rebuild failed: the list stays empty until the next one.
        beginResetModel();
        m_shown = generation;
        m_pager = EquipmentPager();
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

bool EquipmentListModel::isLoading() const {
    return m_shown != m_generation || !m_requested.isEmpty();
}

void EquipmentListModel::checkFinished() {
    if (!isLoading())
        Q_EMIT loadingFinished();
}

bool EquipmentListModel::waitUntilLoaded(int timeoutMs) {
    if (!isLoading())
        return true;
    QEventLoop loop;
    connect(this, &EquipmentListModel::loadingFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !isLoading();
}

QVariantMap EquipmentListModel::record(int row) {
    QVariantMap values;
    if (row < 0 || row >= m_count)
        return values;
    const RowPageCache::Rows* rows = m_cache.find(row / PageSize);
    if (!rows || row % PageSize >= rows->size())
        return values;
    const QVariantList& cells = rows->at(row % PageSize);
    const QStringList& names = EquipmentPager::columns();
    for (int c = 0; c < names.size(); ++c)
        values.insert(names.at(c), cells.value(c));
    return values;
}

int EquipmentListModel::rowOfId(qint64 id) {
    if (m_shown == 0 || m_count == 0)
        return -1;
    const std::optional<qint64> before = m_pager.rowsBefore(m_db, id);
    return before && *before >= 0 && *before < m_count ? int(*before) : -1;
}

int EquipmentListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int EquipmentListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(EquipmentPager::columns().size());
}

QVariant EquipmentListModel::data(const QModelIndex& index, int role) const {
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

QVariant EquipmentListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString& field = EquipmentPager::columns().at(section);
    if (role == Qt::DisplayRole || role == GridRoles::FieldNameRole)
        return field;
    if (role == GridRoles::ColumnSumRole) {
        if (!EquipmentPager::numericColumns().contains(field))
            return {};
        // A sum not computed is not known: the list sums only what it was asked to.
        if (!m_sumColumns.contains(field))
            return {};
        return m_sums.value(field, 0.0);
    }
    return {};
}
