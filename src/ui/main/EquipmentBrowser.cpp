/*
 * Shows the equipment list as a read-only, multi-select grid over a windowed list model, with a
 * count line underneath, and serves as the record cursor that the edit form moves over. The
 * model's rebuilt, changedElsewhere and failed signals drive the widget. Before a refresh,
 * reloadAndLocate, reloadKeeping or keepPlaceAcrossRefresh record which item to locate and which
 * ids to reselect. onRebuilt uses those values and then clears them. m_failureShown limits the
 * failure message to once per run of failed reads; each successful rebuild resets it.
 */
#include "main/EquipmentBrowser.h"

#include "app/DataModule.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "common/DataGrid.h"
#include "db/SortOrder.h"
#include "equipment/EquipmentListModel.h"
#include "equipment/EquipmentQuery.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "grid/GridRoles.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// One name keys the designed columns, the stored layout that loadLayout reads and the one
// saveLayout writes.
const QString layoutName = QStringLiteral("setmain");
}

EquipmentBrowser::EquipmentBrowser(DataModule& dataModule, QWidget* parent)
    : QWidget(parent), m_data(dataModule), m_model(new EquipmentListModel(dataModule.db(), this)),
      m_grid(new DataGrid(this)), m_count(new QLabel(QStringLiteral("设备数：0 条 "), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The designed columns are set here so the grid has columns before any stored layout replaces
    // them in loadLayout.
    m_grid->setColumns(GridLayoutCatalog::designed(layoutName));
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    m_grid->setMultiSelect(true);
    // The F_useFlag column is found by its field-name role once, at construction; if several
    // matched, the last would win.
    int retiredColumn = -1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_model->headerData(c, Qt::Horizontal, GridRoles::FieldNameRole).toString() ==
            QStringLiteral("F_useFlag"))
            retiredColumn = c;
    }
    // A row whose F_useFlag value converts to a nonzero integer is painted with the alert style;
    // any other row gets the default style.
    m_grid->setRowStyle([this, retiredColumn](int row) {
        const bool retired = m_model->data(m_model->index(row, retiredColumn)).toInt() != 0;
        return retired ? GridRowStyle::alert() : GridRowStyle{};
    });
    layout->addWidget(m_grid, 1);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setContentsMargins(4, 2, 8, 2);
    layout->addWidget(m_count);

    connect(m_model, &EquipmentListModel::rebuilt, this, &EquipmentBrowser::onRebuilt);
    // A change made on another workstation first records the current item and selection, so the
    // rebuild that follows can restore them.
    connect(m_model, &EquipmentListModel::changedElsewhere, this, &EquipmentBrowser::keepPlaceAcrossRefresh);
    connect(m_grid, &DataGrid::columnsChanged, this, &EquipmentBrowser::sumFooterColumns);
    connect(m_model, &EquipmentListModel::failed, this, &EquipmentBrowser::onFailed);
    connect(m_grid, &DataGrid::titleClicked, this, &EquipmentBrowser::onTitleClicked);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &EquipmentBrowser::rowDoubleClicked);
    // A moved cursor reports the row's F_mainID. With no current row, recordAt returns an empty
    // map, so the id reported is 0.
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        Q_EMIT currentItemChanged(currentRecord().value(QStringLiteral("F_mainID")).toLongLong());
    });
}

// The grid goes first: it must not react to its source model going away.
EquipmentBrowser::~EquipmentBrowser() {
    delete m_grid;
}

// The title marker is cleared because the grid's sort marker no longer describes the new listing.
void EquipmentBrowser::setFilter(const EquipmentFilter& filter) {
    m_grid->clearSortMarker();
    m_model->setFilter(filter);
}

void EquipmentBrowser::setStatement(const SqlStatement& statement) {
    m_grid->clearSortMarker();
    m_model->setStatement(statement);
}

const SqlStatement& EquipmentBrowser::lastStatement() const {
    return m_model->lastStatement();
}

// The export reads the rows in the same order as the list by adding the model's current ORDER BY
// to the last statement.
SqlStatement EquipmentBrowser::orderedStatement() const {
    return EquipmentQuery::ordered(m_model->lastStatement(), m_model->orderBy());
}

SqlStatement EquipmentBrowser::countStatement() const {
    return EquipmentQuery::counting(m_model->lastStatement());
}

// A stored layout replaces the designed columns only when one exists; the display formats are
// applied in either case.
void EquipmentBrowser::loadLayout() {
    GridLayoutStore store(m_data.services());
    if (const std::optional<GridColumns> stored = store.load(layoutName))
        m_grid->setColumns(*stored);
    m_grid->applyDisplayFormats(m_data.session());
}

void EquipmentBrowser::sumFooterColumns() {
    // SQL sums only the columns whose footer shows a sum: every other sum costs time on each rebuild.
    QStringList summed;
    for (const GridColumn& column : m_grid->columns()) {
        if (column.footerType == GridColumn::Sum)
            summed << column.field;
    }
    m_model->setSumColumns(summed);
}

void EquipmentBrowser::saveLayout() {
    GridLayoutStore(m_data.services()).save(layoutName, m_grid->columns());
}

// cycleSort returns the title's new sort text. Only its first key reaches the model, and an empty
// parse leaves the model's order as it was.
void EquipmentBrowser::onTitleClicked(int column) {
    const QString text = m_grid->cycleSort(column);
    const QList<SortOrder::Key> keys = SortOrder::parse(text);
    if (keys.isEmpty())
        return;
    m_model->setSort(keys.first().field, keys.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void EquipmentBrowser::applySortText(const QString& sortText) {
    m_grid->clearSortMarker();
    QList<SortOrder::Key> keys;
    // Keys whose field has no sortable column are dropped. For example, "F_name ASC,x DESC", where
    // x is not sortable, becomes just F_name ascending.
    for (const SortOrder::Key& key : SortOrder::parse(sortText)) {
        if (!EquipmentQuery::sortableColumn(key.field).isEmpty())
            keys << key;
    }
    m_model->setSortKeys(keys);
    // The title of the deciding key shows the marker.
    const int column = keys.isEmpty() ? -1 : m_grid->columnOfField(keys.first().field);
    // If the grid does not show the deciding key's field, no title gets a marker, although the
    // model still sorts by that key.
    if (column >= 0)
        m_grid->setSortMarker(column, keys.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void EquipmentBrowser::showCount(int rows) {
    m_count->setText(QStringLiteral("设备总数： %1 个").arg(rows));
}

void EquipmentBrowser::onFailed() {
    // The count line tells what is listed now: nothing after a failed rebuild, the rows as before
    // after a failed page.
    showCount(count());
    // With nothing listed there is no current item, so listeners get id 0.
    if (count() == 0)
        Q_EMIT currentItemChanged(0);
    // Said once until the list reads again, so a list that keeps failing while the operator types or
    // scrolls does not interrupt every keystroke.
    if (m_failureShown)
        return;
    m_failureShown = true;
    m_data.messages().error(DataServices::openFailedText());
}

void EquipmentBrowser::keepPlaceAcrossRefresh() {
    // An item this workstation just saved is the one to show.
    if (m_locateId > 0)
        return;
    // The key is read now, before the rebuild replaces the rows. When more than a page of rows is
    // selected, m_reselectIds is left unchanged, so that selection is not restored.
    m_locateId = currentId();
    // Each selected row is looked up by its key: a selection of the whole list is not kept.
    if (m_grid->selectedSourceRows().size() <= EquipmentListModel::PageSize)
        m_reselectIds = selectedIds();
}

// A successful rebuild re-arms the failure message and updates the count.
void EquipmentBrowser::onRebuilt(int rows) {
    m_failureShown = false;
    showCount(rows);
    // The cursor defaults to the first row, or to -1 for an empty list. A located id overrides
    // this only if the id is still listed: for example, if id 57 now sits at row 12, the cursor
    // goes to row 12. m_locateId is cleared whether or not the id was found.
    int row = rows > 0 ? 0 : -1;
    if (m_locateId > 0) {
        const int found = m_model->rowOfId(m_locateId);
        if (found >= 0)
            row = found;
        m_locateId = 0;
    }
    m_grid->setCurrentSourceRow(row);
    // Ids that are no longer listed are skipped. The rows found are sorted ascending before
    // selection, and the pending ids are cleared, so they apply to this rebuild only.
    if (!m_reselectIds.isEmpty()) {
        QList<int> listed;
        for (qint64 id : std::as_const(m_reselectIds)) {
            const int found = m_model->rowOfId(id);
            if (found >= 0)
                listed << found;
        }
        m_reselectIds.clear();
        std::sort(listed.begin(), listed.end());
        m_grid->selectSourceRows(listed);
    }
    // This emits even when the current row did not change, so listeners learn the item after each
    // rebuild.
    Q_EMIT currentItemChanged(currentRecord().value(QStringLiteral("F_mainID")).toLongLong());
}

qint64 EquipmentBrowser::currentId() const {
    return idAt(currentRow());
}

QVariantMap EquipmentBrowser::currentRecord() const {
    return recordAt(currentRow());
}

// Out-of-range rows, including -1, give an empty map.
QVariantMap EquipmentBrowser::recordAt(int row) const {
    if (row < 0 || row >= count())
        return {};
    QVariantMap record = m_model->record(row);
    if (record.isEmpty()) {
        // The row's page is not read yet (a jump far from the rows on screen): read it now.
        m_model->data(m_model->index(row, 0));
        // The read waits up to 10 seconds. If the page still has not arrived, the record stays
        // empty and the callers read an id of 0.
        m_model->waitUntilLoaded(10000);
        record = m_model->record(row);
    }
    return record;
}

// Each selected row goes through idAt, so a selection that covers unread pages blocks while they
// load.
QList<qint64> EquipmentBrowser::selectedIds() const {
    QList<qint64> ids;
    for (int row : m_grid->selectedSourceRows())
        ids << idAt(row);
    return ids;
}

QString EquipmentBrowser::countText() const {
    return m_count->text();
}

bool EquipmentBrowser::waitUntilLoaded(int timeoutMs) {
    return m_model->waitUntilLoaded(timeoutMs);
}

int EquipmentBrowser::count() const {
    return m_model->rowCount();
}

int EquipmentBrowser::currentRow() const {
    return m_grid->currentSourceRow();
}

// The cursor id is F_ID, whereas currentItemChanged reports F_mainID.
qint64 EquipmentBrowser::idAt(int row) const {
    return recordAt(row).value(QStringLiteral("F_ID")).toLongLong();
}

// A row outside the list is ignored and leaves the cursor where it was.
void EquipmentBrowser::moveTo(int row) {
    if (row >= 0 && row < count())
        m_grid->setCurrentSourceRow(row);
}

// The ids to reselect are stored before the refresh starts, so onRebuilt finds them.
void EquipmentBrowser::reloadKeeping(qint64 current, const QList<qint64>& selected) {
    m_reselectIds = selected;
    reloadAndLocate(current);
}

// A positive m_locateId makes keepPlaceAcrossRefresh keep this id rather than the current one, and
// onRebuilt then moves the cursor to it.
void EquipmentBrowser::reloadAndLocate(qint64 id) {
    m_locateId = id;
    m_model->refreshRows();
}
