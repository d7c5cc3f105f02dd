/*
 * Shows a RecordSet through a RecordSetModel in a read-only DataGrid and keeps the grid's current
 * row and the record set's current row in step in both directions. Opening runs the tab's
 * statement with the link key as its only parameter. Layout and sorting act on the grid and the
 * record set together. The RecordCursor overrides expose the record set's rows and their F_ID
 * values to the edit forms.
 */
#include "main/DetailGridPage.h"

#include "app/DataServices.h"
#include "common/DataGrid.h"
#include "db/SortOrder.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "grid/RecordSetModel.h"

#include <QVBoxLayout>

DetailGridPage::DetailGridPage(Database& db, const DetailTab& tab, QWidget* parent)
    : QWidget(parent), m_tab(tab), m_records(db), m_model(new RecordSetModel(m_records, this)),
      m_grid(new DataGrid(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setColumns(GridLayoutCatalog::designed(tab.layoutName));
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    setObjectName(QStringLiteral("detailGrid%1").arg(tab.index));

    connect(m_grid, &DataGrid::currentRowChanged, this, [this](int row) {
        // Negative rows, with no row selected, leave the record set's position alone.
        if (row >= 0)
            m_records.goTo(row);
    });
    connect(&m_records, &RecordSet::currentRowChanged, this, [this](int row) {
        // The check skips moves that came from the grid, so the two handlers do not echo each
        // other.
        if (row >= 0 && row != m_grid->currentSourceRow())
            m_grid->setCurrentSourceRow(row);
    });
    connect(m_grid, &DataGrid::titleClicked, this, &DetailGridPage::onTitleClicked);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &DetailGridPage::rowDoubleClicked);
}

// The grid goes first: it must not react to its source model going away.
DetailGridPage::~DetailGridPage() {
    delete m_grid;
}

bool DetailGridPage::open(const QVariant& linkKey) {
    // The sort marker is cleared before the rows are read.
    m_grid->clearSortMarker();
    return m_records.open(m_tab.statement(), {linkKey});
}

bool DetailGridPage::reopen() {
    m_grid->clearSortMarker();
    return m_records.requery();
}

void DetailGridPage::loadLayout(DataServices& services, const Session& session) {
    if (const std::optional<GridColumns> stored = GridLayoutStore(services).load(m_tab.layoutName))
        m_grid->setColumns(*stored);
    m_grid->applyDisplayFormats(session);
}

void DetailGridPage::saveLayout(DataServices& services) {
    GridLayoutStore(services).save(m_tab.layoutName, m_grid->columns());
}

void DetailGridPage::applySort(const QString& sortText) {
    m_records.setSort(sortText);
    m_grid->clearSortMarker();
    const QList<SortOrder::Key> keys = SortOrder::parse(sortText);
    // Only the first key gets a marker. Example: "f_code ASC,f_name DESC," marks the f_code column
    // ascending.
    if (!keys.isEmpty())
        m_grid->setSortMarker(m_grid->columnOfField(keys.first().field),
                              keys.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DetailGridPage::onTitleClicked(int column) {
    const QString sortText = m_grid->cycleSort(column);
    // An empty text from cycleSort leaves the current order unchanged.
    if (!sortText.isEmpty())
        m_records.setSort(sortText);
}

int DetailGridPage::count() const {
    return m_records.rowCount();
}

int DetailGridPage::currentRow() const {
    return m_records.currentRow();
}

qint64 DetailGridPage::idAt(int row) const {
    return m_records.value(row, QStringLiteral("F_ID")).toLongLong();
}

void DetailGridPage::moveTo(int row) {
    m_records.goTo(row);
}

void DetailGridPage::reloadAndLocate(qint64 id) {
    reopen();
    // After reading again, the cursor returns to the record with that F_ID.
    m_records.locate(QStringLiteral("F_ID"), id);
}
