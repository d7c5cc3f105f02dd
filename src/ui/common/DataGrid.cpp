/*
 * Shows a QTableView over a GridColumnModel, with a GridFooter and a separate horizontal scroll
 * bar stacked under it in one vertical layout. setColumns either updates the existing columns in
 * place when the same fields come back, keeping rows, cursor and selection, or replaces the
 * model's columns and reapplies widths, visibility, the ellipsis delegate, the sort marker, the
 * cursor and the selection. The header's state is saved before each model reset and restored after
 * it, except while setColumns itself resets the model, which m_keepHeaderState guards. Grid
 * columns are the header's logical sections, and columns() reports them in the visual order the
 * operator arranged.
 */
#include "common/DataGrid.h"

#include "common/EllipsisDelegate.h"
#include "common/GridColumnModel.h"
#include "common/GridFooter.h"
#include "db/RecordSet.h"
#include "grid/DisplayFormats.h"

#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// Members are built in declaration order, so m_model and m_view already exist when GridFooter
// receives references to them.
DataGrid::DataGrid(QWidget* parent)
    : QFrame(parent), m_model(new GridColumnModel(this)), m_view(new QTableView(this)),
      m_footer(new GridFooter(*m_view, *m_model, this)), m_hbar(new QScrollBar(Qt::Horizontal, this)),
      m_ellipsis(new EllipsisDelegate(this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Focus given to the grid frame goes to the table.
    setFocusProxy(m_view);

    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays off until setReadOnly(false) sets edit triggers.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setCornerButtonEnabled(false);

    QHeaderView* titles = m_view->horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignCenter);
    // Columns may be narrowed down to 8 pixels.
    titles->setMinimumSectionSize(8);
    titles->setSortIndicatorShown(true);
    // Column -1 means no column shows a sort marker at first.
    titles->setSortIndicator(-1, Qt::AscendingOrder);

    // Rows have one fixed height, so the view never measures rows, however many there are.
    QHeaderView* indicator = m_view->verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setMinimumSectionSize(8);
    indicator->setFixedWidth(14);
    // One line of text plus 6 pixels; a font 17 pixels high gives rows of 23.
    setRowHeight(fontMetrics().height() + 6);

    m_hbar->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    m_footer->setVisible(false);

    // The view's own sideways scroll bar stays hidden; this one sits under the footer.
    QScrollBar* inner = m_view->horizontalScrollBar();
    // Mirrors the hidden inner bar's range and steps onto the outer bar; the outer bar is shown
    // only when there is something to scroll.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(inner->pageStep());
        m_hbar->setSingleStep(inner->singleStep());
        // The range changes while the grid lays itself out; showing the bar then would be lost.
        QMetaObject::invokeMethod(
            m_hbar, [this] { m_hbar->setVisible(m_hbar->maximum() > m_hbar->minimum()); },
            Qt::QueuedConnection);
    });
    // The two bars copy each other's value; setValue with an unchanged value emits nothing, so the
    // pair does not loop.
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        // The header turns its marker by itself on a click; the window decides the marker instead.
        m_view->horizontalHeader()->setSortIndicator(m_markerColumn, m_markerOrder);
        Q_EMIT titleClicked(column);
    });
    // A section being hidden reports size 0; skipping it keeps the model's width for when the
    // column is shown again.
    connect(titles, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (size > 0)
            m_model->setColumnWidth(column, size);
    });
    // Emits only when the row really changes; restoreHeaderState resets m_lastCurrentRow to force
    // a report.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const int row = current.isValid() ? current.row() : -1;
                if (row != m_lastCurrentRow) {
                    m_lastCurrentRow = row;
                    Q_EMIT currentRowChanged(row);
                }
            });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT rowDoubleClicked(index.row()); });
    connect(m_ellipsis, &EllipsisDelegate::buttonClicked, this,
            [this](const QModelIndex& index) { Q_EMIT ellipsisClicked(index.row(), index.column()); });
    // Before and after a reset of the model the header's widths, order and hidden sections are
    // kept, unless m_keepHeaderState is false.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::saveHeaderState);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::restoreHeaderState);
}

DataGrid::~DataGrid() = default;

// Fast path: when sameFields succeeds, order.at(i) is the logical column already showing the field
// of columns.at(i). With current fields A, B, C and new fields C, A, B, order is [2, 0, 1]; the
// model keeps its logical order and only the visual order changes.
void DataGrid::setColumns(const GridColumns& columns) {
    QList<int> order;
    if (sameFields(columns, &order)) {
        QHeaderView* titles = m_view->horizontalHeader();
        for (int i = 0; i < columns.size(); ++i) {
            const int column = order.at(i);
            m_model->updateColumn(column, columns.at(i));
            // The section is shown, sized and then hidden as asked, so a hidden column still takes
            // its new width.
            titles->setSectionHidden(column, false);
            titles->resizeSection(column, columns.at(i).width);
            titles->setSectionHidden(column, !columns.at(i).visible);
        }
        moveSectionsToOrder(order);
        updateFooterVisibility();
        Q_EMIT columnsChanged();
        return;
    }

    // Slow path: the cursor, the selection and the marker's field are remembered, because the
    // model's columns are replaced and a field's column number may change.
    const int row = currentSourceRow();
    const QList<int> selected = selectedSourceRows();
    const std::optional<Qt::SortOrder> marker = sortMarker(m_markerColumn);
    const QString markerField = m_markerColumn >= 0 ? column(m_markerColumn).field : QString();

    // While false, the reset neither restores the old header state over the new columns nor moves
    // the cursor to row 0.
    m_keepHeaderState = false;
    m_model->setColumns(columns);
    m_keepHeaderState = true;
    applyHeader(columns);
    applyEllipsis();
    // The marker is found again by field name; an empty or vanished field gives -1, which clears
    // it.
    setSortMarker(columnOfField(markerField), marker);
    if (row >= 0)
        setCurrentSourceRow(row);
    selectSourceRows(selected);
    Q_EMIT columnsChanged();
}

// Walks the header in visual order and maps each position to its logical column, taking visibility
// from the header rather than the model.
GridColumns DataGrid::columns() const {
    const QHeaderView* titles = m_view->horizontalHeader();
    GridColumns result;
    result.reserve(columnCount());
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        GridColumn c = m_model->columns().at(logical);
        c.visible = !titles->isSectionHidden(logical);
        result.append(c);
    }
    return result;
}

int DataGrid::columnCount() const {
    return m_model->columnCount();
}

const GridColumn& DataGrid::column(int column) const {
    return m_model->columns().at(column);
}

// The first column whose field matches without regard to case; empty fields never match.
int DataGrid::columnOfField(const QString& field) const {
    if (field.isEmpty())
        return -1;
    const GridColumns& all = m_model->columns();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataGrid::setColumnVisible(int column, bool visible) {
    m_view->horizontalHeader()->setSectionHidden(column, !visible);
    updateFooterVisibility();
}

// Starts from columns(), so the formats are applied to the layout as the operator now sees it.
void DataGrid::applyDisplayFormats(const Session& session) {
    setColumns(::applyDisplayFormats(columns(), session));
}

void DataGrid::setSourceModel(QAbstractItemModel* model) {
    m_model->setSourceModel(model);
}

QAbstractItemModel* DataGrid::sourceModel() const {
    return m_model->sourceModel();
}

QAbstractItemModel* DataGrid::model() const {
    return m_model;
}

int DataGrid::rowCount() const {
    return m_model->rowCount();
}

// The grid model's row numbers are used directly as source rows.
int DataGrid::currentSourceRow() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// An out-of-range row, such as -1, clears the selection and the cursor. Otherwise the cursor keeps
// its column, or takes the first visible one in display order; with no visible column nothing
// changes.
void DataGrid::setCurrentSourceRow(int row) {
    QItemSelectionModel* selection = m_view->selectionModel();
    if (row < 0 || row >= rowCount()) {
        selection->clear();
        return;
    }
    const int current = currentColumn();
    const int column = current >= 0 ? current : firstVisibleColumn();
    if (column < 0)
        return;
    const QModelIndex index = m_model->index(row, column);
    // Rows together with ClearAndSelect makes the whole row the only selection.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

int DataGrid::currentColumn() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.column() : -1;
}

// Selection ranges can cover the same row more than once, so the rows are sorted and duplicates
// dropped, giving distinct ascending rows.
QList<int> DataGrid::selectedSourceRows() const {
    QList<int> rows;
    const QItemSelection selection = m_view->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString DataGrid::footerText(int column) const {
    return m_model->footerText(column);
}

// A footer is needed only for a visible column whose footer is fixed text or a sum.
bool DataGrid::hasFooter() const {
    const QHeaderView* titles = m_view->horizontalHeader();
    const GridColumns& all = m_model->columns();
    for (int i = 0; i < all.size(); ++i) {
        const int type = all.at(i).footerType;
        if (!titles->isSectionHidden(i) && (type == GridColumn::FixedText || type == GridColumn::Sum))
            return true;
    }
    return false;
}

void DataGrid::setRowStyle(std::function<GridRowStyle(int sourceRow)> rule) {
    m_model->setRowStyle(std::move(rule));
}

void DataGrid::setReadOnly(bool readOnly) {
    m_model->setReadOnly(readOnly);
    // Read-only turns every edit trigger off; otherwise a double click, the edit key or any typed
    // key starts editing.
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
}

bool DataGrid::isReadOnly() const {
    return m_model->isReadOnly();
}

void DataGrid::setMultiSelect(bool multiSelect) {
    m_view->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
}

bool DataGrid::isMultiSelect() const {
    return m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void DataGrid::setRowHeight(int pixels) {
    QHeaderView* rows = m_view->verticalHeader();
    // The minimum is lowered when needed so a height below it still applies; setRowHeight(6)
    // lowers the minimum from 8 to 6.
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), pixels));
    rows->setDefaultSectionSize(pixels);
}

int DataGrid::rowHeight() const {
    return m_view->verticalHeader()->defaultSectionSize();
}

void DataGrid::setEllipsisField(const QString& field) {
    m_ellipsisField = field;
    applyEllipsis();
}

// The marker shows only on an existing column with an order given; otherwise column -1 hides it,
// and the stored order falls back to ascending.
void DataGrid::setSortMarker(int column, std::optional<Qt::SortOrder> order) {
    const bool shown = column >= 0 && column < columnCount() && order.has_value();
    m_markerColumn = shown ? column : -1;
    m_markerOrder = order.value_or(Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicator(m_markerColumn, m_markerOrder);
}

// Columns that do not carry the marker give nullopt.
std::optional<Qt::SortOrder> DataGrid::sortMarker(int column) const {
    if (column < 0 || column != m_markerColumn)
        return std::nullopt;
    return m_markerOrder;
}

// A column with no marker compares unequal to ascending and so goes to ascending; an ascending one
// goes to descending.
QString DataGrid::cycleSort(int column) {
    const Qt::SortOrder next =
        sortMarker(column) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    setSortMarker(column, next);
    const QString& field = this->column(column).field;
    // The marker has already changed, but a memo field gives no sort text.
    if (RecordSet::isMemoField(field))
        return {};
    return field + (next == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

// Used right after the model's columns are replaced, when logical column i is list entry i.
void DataGrid::applyHeader(const GridColumns& columns) {
    QHeaderView* titles = m_view->horizontalHeader();
    for (int i = 0; i < columns.size(); ++i) {
        titles->resizeSection(i, columns.at(i).width);
        titles->setSectionHidden(i, !columns.at(i).visible);
    }
    updateFooterVisibility();
}

// Each step brings logical column order.at(visual) to position visual; earlier positions are
// already settled, so later moves only shift sections after them. For [2, 0, 1], section 2 moves
// to position 0, which leaves 0 and 1 already in place.
void DataGrid::moveSectionsToOrder(const QList<int>& order) {
    QHeaderView* titles = m_view->horizontalHeader();
    for (int visual = 0; visual < order.size(); ++visual) {
        const int from = titles->visualIndex(order.at(visual));
        if (from != visual)
            titles->moveSection(from, visual);
    }
}

// False when the counts differ, when a current field is empty or repeats without regard to case,
// or when a new field is empty, unknown or repeated; erasing matched keys makes a second use miss.
// order is complete only when true is returned.
bool DataGrid::sameFields(const GridColumns& columns, QList<int>* order) const {
    const GridColumns& current = m_model->columns();
    if (columns.size() != current.size())
        return false;
    QHash<QString, int> byField;
    for (int i = 0; i < current.size(); ++i) {
        const QString key = current.at(i).field.toLower();
        if (key.isEmpty() || byField.contains(key))
            return false;
        byField.insert(key, i);
    }
    order->clear();
    for (const GridColumn& c : columns) {
        const auto found = byField.constFind(c.field.toLower());
        if (c.field.isEmpty() || found == byField.cend())
            return false;
        order->append(*found);
        byField.erase(found);
    }
    return true;
}

// The first column in display order that is not hidden; -1 when all are hidden.
int DataGrid::firstVisibleColumn() const {
    const QHeaderView* titles = m_view->horizontalHeader();
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (!titles->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

void DataGrid::updateFooterVisibility() {
    m_footer->setVisible(hasFooter());
    m_footer->update();
}

// Expects ascending rows and joins consecutive ones into ranges spanning every column: [1, 2, 3,
// 7] gives rows 1–3 and row 7. A run is skipped when its last row is past the end. With no rows or
// no columns, the earlier selection stays. The cursor is not moved.
void DataGrid::selectSourceRows(const QList<int>& rows) {
    QItemSelection selection;
    const int last = columnCount() - 1;
    for (int i = 0; i < rows.size() && last >= 0;) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        if (rows.at(j) < rowCount())
            selection.select(m_model->index(rows.at(i), 0), m_model->index(rows.at(j), last));
        i = j + 1;
    }
    if (!selection.isEmpty())
        m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// The delegate is first taken off its previous column, so at most one column has the ellipsis; a
// field that no column shows leaves none.
void DataGrid::applyEllipsis() {
    if (m_ellipsisColumn >= 0)
        m_view->setItemDelegateForColumn(m_ellipsisColumn, nullptr);
    m_ellipsisColumn = columnOfField(m_ellipsisField);
    if (m_ellipsisColumn >= 0)
        m_view->setItemDelegateForColumn(m_ellipsisColumn, m_ellipsis);
}

void DataGrid::saveHeaderState() {
    if (m_keepHeaderState)
        m_headerState = m_view->horizontalHeader()->saveState();
}

void DataGrid::restoreHeaderState() {
    if (!m_keepHeaderState)
        return;
    // The source's rows were replaced: the columns stay as the operator left them and the cursor
    // goes to the first row.
    m_view->horizontalHeader()->restoreState(m_headerState);
    updateFooterVisibility();
    // Resetting m_lastCurrentRow makes the move to row 0 emit currentRowChanged even if the cursor
    // was on row 0 before the reset.
    const int before = m_lastCurrentRow;
    m_lastCurrentRow = -1;
    setCurrentSourceRow(rowCount() > 0 ? 0 : -1);
    // With no rows the cursor is cleared without a report, so -1 is sent here when a row had been
    // current.
    if (m_lastCurrentRow == -1 && before != -1)
        Q_EMIT currentRowChanged(-1);
}
