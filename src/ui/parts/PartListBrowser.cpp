/*
 * A reusable read-only grid over PartListModel. One layout key picks both its designed columns and
 * its stored ones. Callers set a filter, ask for reloads and read records by row. On each rebuild
 * of the model, onRebuilt places the current row, using m_keepRow from refresh() or m_locateId
 * from reloadAndLocate(), and then emits listed. Footer sums follow the grid: whenever the columns
 * change, the fields with Sum footers are passed to the model.
 */
#include "parts/PartListBrowser.h"

#include "app/DataModule.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "common/DataGrid.h"
#include "db/SortOrder.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "parts/PartListModel.h"

#include <QVBoxLayout>

#include <algorithm>

PartListBrowser::PartListBrowser(DataModule& dataModule, const QString& layout, QWidget* parent)
    : QWidget(parent), m_data(dataModule), m_layout(layout),
      m_model(new PartListModel(dataModule.db(), this)), m_grid(new DataGrid(this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_grid);
    m_grid->setColumns(GridLayoutCatalog::designed(m_layout));
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    // This runs once here because columnsChanged is connected only further down, and the designed
    // columns' sums must still reach the model.
    sumFooterColumns();

    connect(m_model, &PartListModel::rebuilt, this, &PartListBrowser::onRebuilt);
    connect(m_model, &PartListModel::failed, this, &PartListBrowser::onFailed);
    connect(m_grid, &DataGrid::columnsChanged, this, &PartListBrowser::sumFooterColumns);
    connect(m_grid, &DataGrid::titleClicked, this, &PartListBrowser::onTitleClicked);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &PartListBrowser::rowDoubleClicked);
}

// The grid goes first: it must not react to its source model going away.
PartListBrowser::~PartListBrowser() {
    delete m_grid;
}

void PartListBrowser::setFilter(const PartListQuery::Filter& filter) {
    // A new filter starts with no sort marker in the header.
    m_grid->clearSortMarker();
    m_model->setFilter(filter);
}

const PartListQuery::Filter& PartListBrowser::filter() const {
    return m_model->filter();
}

void PartListBrowser::loadLayout() {
    // Without a stored layout, the designed columns from the constructor stay; the session's
    // display formats are applied either way.
    if (const std::optional<GridColumns> stored = GridLayoutStore(m_data.services()).load(m_layout))
        m_grid->setColumns(*stored);
    m_grid->applyDisplayFormats(m_data.session());
}

void PartListBrowser::saveLayout() {
    GridLayoutStore(m_data.services()).save(m_layout, m_grid->columns());
}

void PartListBrowser::sumFooterColumns() {
    QStringList summed;
    for (const GridColumn& column : m_grid->columns()) {
        if (column.footerType == GridColumn::Sum)
            summed << column.field;
    }
    m_model->setSumColumns(summed);
}

void PartListBrowser::onTitleClicked(int column) {
    const QList<SortOrder::Key> keys = SortOrder::parse(m_grid->cycleSort(column));
    if (!keys.isEmpty())
        m_model->setSort(keys.first().field,
                         keys.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void PartListBrowser::onRebuilt(int rows) {
    // A successful read allows the failure message to be shown again.
    m_failureShown = false;
    // The first row is the default and -1 means an empty list. A kept row is clamped to the new
    // end: kept row 5 with 3 rows gives row 2, and with 0 rows gives -1. A located id overrides
    // both when it is found.
    int row = rows > 0 ? 0 : -1;
    if (m_keepRow >= 0)
        row = std::min(m_keepRow, rows - 1);
    // Both requests are used once, so a later rebuild caused by a sort or a filter starts from the
    // default row again.
    m_keepRow = -1;
    if (m_locateId > 0) {
        const int found = m_model->rowOfId(m_locateId);
        if (found >= 0)
            row = found;
        m_locateId = 0;
    }
    m_grid->setCurrentSourceRow(row);
    Q_EMIT listed(rows);
}

void PartListBrowser::onFailed() {
    // listed is emitted with the rows the model still holds.
    Q_EMIT listed(count());
    // Said once until the list reads again, so a list that keeps failing while the operator types does
    // not interrupt every keystroke.
    if (m_failureShown)
        return;
    m_failureShown = true;
    m_data.messages().error(DataServices::openFailedText());
}

qint64 PartListBrowser::currentId() const {
    return idAt(currentRow());
}

QVariantMap PartListBrowser::currentRecord() const {
    return recordAt(currentRow());
}

QVariantMap PartListBrowser::recordAt(int row) const {
    // An out-of-range row, including -1 for no current row, gives an empty record, so idAt returns
    // 0 for it.
    if (row < 0 || row >= count())
        return {};
    QVariantMap record = m_model->record(row);
    if (record.isEmpty()) {
        // The row's page is not read yet (a jump far from the rows on screen): read it now.
        m_model->data(m_model->index(row, 0));
        m_model->waitUntilLoaded(10000);
        record = m_model->record(row);
    }
    return record;
}

bool PartListBrowser::waitUntilLoaded(int timeoutMs) {
    return m_model->waitUntilLoaded(timeoutMs);
}

int PartListBrowser::count() const {
    return m_model->rowCount();
}

int PartListBrowser::currentRow() const {
    return m_grid->currentSourceRow();
}

qint64 PartListBrowser::idAt(int row) const {
    return recordAt(row).value(QStringLiteral("F_ID")).toLongLong();
}

void PartListBrowser::moveTo(int row) {
    // Out-of-range rows are ignored rather than clamped.
    if (row >= 0 && row < count())
        m_grid->setCurrentSourceRow(row);
}

void PartListBrowser::reloadAndLocate(qint64 id) {
    // The id is looked up in onRebuilt after the rows are read again; if it is gone, the default
    // row is used.
    m_locateId = id;
    m_model->refreshRows();
}

void PartListBrowser::refresh() {
    // The row is remembered by position, not by id, and onRebuilt clamps it if the list has become
    // shorter.
    m_keepRow = currentRow();
    m_model->refreshRows();
}
