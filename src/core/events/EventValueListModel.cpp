/*
 * Fills the value list off the user-interface thread. load() clears the list to the "全部" row and
 * starts read() in the thread pool through a watcher owned by the model. onFinished() takes the
 * values only when the generation they were started with is still the awaited one. read() opens
 * its own connection for each call, so concurrent reads share none.
 */
#include "events/EventValueListModel.h"

#include "db/Database.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QSqlQuery>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

EventValueListModel::EventValueListModel(QObject* parent) : QAbstractTableModel(parent) {}

EventValueListModel::~EventValueListModel() {
    // The reads under way hold a connection of their own: they end before the list does.
    for (auto* watcher : findChildren<QFutureWatcher<Result>*>())
        watcher->waitForFinished();
}

// Static and working only on its arguments, so it can run on a pool thread; either failure returns
// the connection's last error with no values.
EventValueListModel::Result EventValueListModel::read(const DatabaseAddress& database,
                                                      const SqlStatement& statement) {
    Result result;
    Database db;
    if (!db.open(database)) {
        result.error = db.lastError();
        return result;
    }
    QSqlQuery query = db.run(statement.text, statement.params);
    if (!query.isActive()) {
        result.error = db.lastError();
        return result;
    }
    while (query.next())
        result.values << query.value(0).toString();
    return result;
}

void EventValueListModel::load(const DatabaseAddress& database, const SqlStatement& statement,
                               const QString& title) {
    beginResetModel();
    m_values.clear();
    m_title = title;
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
    // Every load takes a new generation, even an empty one, so any read still running is ignored
    // when it ends.
    const quint64 generation = ++m_generation;
    // An empty statement stands for a list type the kind lacks: no read runs and loaded() fires at
    // once with the list at its first row.
    if (statement.isEmpty()) {
        m_loading = 0;
        Q_EMIT loaded();
        return;
    }
    // A read still under way is superseded: its values are dropped when it ends.
    m_loading = generation;
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, generation] {
        // The watcher is deleted later, so its result() can still be read in this slot.
        watcher->deleteLater();
        onFinished(generation, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&EventValueListModel::read, database, statement));
}

void EventValueListModel::onFinished(quint64 generation, const Result& result) {
    // Results of a superseded load are dropped; the list keeps what the newer load set.
    if (generation != m_loading)
        return;
    m_loading = 0;
    // On failure the list stays as load() cleared it.
    if (!result.error.isEmpty()) {
        Q_EMIT failed(result.error);
        return;
    }
    beginResetModel();
    m_values = result.values;
    endResetModel();
    Q_EMIT loaded();
}

bool EventValueListModel::waitUntilLoaded(int timeoutMs) {
    if (!isLoading())
        return true;
    QEventLoop loop;
    connect(this, &EventValueListModel::loaded, &loop, &QEventLoop::quit);
    connect(this, &EventValueListModel::failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // True also after failed(), since onFinished() clears the loading state before emitting it;
    // false only when the timeout ended the loop.
    return !isLoading();
}

QString EventValueListModel::valueAt(int row) const {
    // Row 0 is "全部", so with three values rows 1 to 3 map to indexes 0 to 2.
    return row >= 1 && row <= m_values.size() ? m_values.at(row - 1) : QString();
}

int EventValueListModel::rowCount(const QModelIndex& parent) const {
    // One row more than the values, for "全部".
    return parent.isValid() ? 0 : int(m_values.size()) + 1;
}

int EventValueListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant EventValueListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return index.row();
    return index.row() == 0 ? allText() : valueAt(index.row());
}

QVariant EventValueListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Only the value column has a title; vertical headers and other roles take the base class's.
    return section == 1 ? m_title : QString();
}
