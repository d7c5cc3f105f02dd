/*
 * Shows one statistic kind in a dialog: filter controls built from the kind's filters, a toolbar,
 * a read-only main grid and, for kinds with detail, a second grid showing the rows under the
 * current main row. Event kinds page their rows through a windowed list model; other kinds open a
 * record set in one go inside query(). query() turns the filter values into a base statement and
 * an ordered statement, and print, export and sorting all work from what the last query left
 * behind, so export does nothing until a query has run. Toolbar actions are found again by their
 * caption text, both for enabling navigation and for keyboard shortcuts.
 */
#include "statistics/DetailStatWindow.h"

#include "app/DataModule.h"
#include "app/DataServices.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "app/Product.h"
#include "app/RightCode.h"
#include "codes/CodeListStore.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/FilledComboBox.h"
#include "common/FormPlacement.h"
#include "common/GridExporter.h"
#include "common/GridRowStyle.h"
#include "common/TFrmDispFieldXZ.h"
#include "grid/GridLayoutStore.h"
#include "grid/GridRoles.h"
#include "grid/RecordSetModel.h"
#include "lists/ListTable.h"
#include "lists/WindowedListModel.h"
#include "report/WindowReportCommands.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used when no stored layout exists: every column is 90 wide and read-only, and summed columns get
// a sum footer. The first column's footer is then replaced by fixed text even when that column is
// summed. An empty column list gives an empty grid.
GridColumns defaultColumns(const QList<DetailStatKind::Column>& columns) {
    GridColumns grid;
    for (const DetailStatKind::Column& c : columns) {
        GridColumn column;
        column.field = c.field;
        column.caption = c.caption;
        column.width = 90;
        if (c.summed)
            column.footerType = GridColumn::Sum;
        column.readOnly = true;
        grid << column;
    }
    if (!grid.isEmpty()) {
        grid.first().footerType = GridColumn::FixedText;
        grid.first().footerValue = QStringLiteral("合  计");
    }
    return grid;
}

// Sortable fields start with the kind's order columns; when title sorting is allowed, every column
// that is not a memo field is added too, so a field can appear twice. The default sort is the
// first order column, or an empty string when there is none.
ListTable listTable(const DetailStatKind& kind) {
    QStringList sortable = kind.order;
    if (kind.sortsOnTitle) {
        for (const DetailStatKind::Column& c : kind.columns) {
            if (!RecordSet::isMemoField(c.field))
                sortable << c.field;
        }
    }
    return ListTable(kind.table, sortable, kind.summedColumns(), kind.order.value(0));
}

// The last flag is set only when the print names a date filter column.
WindowReport reportOf(const DetailStatKind::Print& print) {
    return {print.caption, print.template_, print.withDetail, !print.dateFilter.isEmpty()};
}

// Each order column becomes a key, in the same order, with its flag false.
QList<SortOrder::Key> orderKeys(const DetailStatKind& kind) {
    QList<SortOrder::Key> keys;
    for (const QString& column : kind.order)
        keys.append({column, false});
    return keys;
}

} // namespace

DetailStatWindow::DetailStatWindow(DataModule& dataModule, DetailStatKind::Id kind, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_kind(DetailStatKind::of(kind)), m_grid(new DataGrid(this)),
      m_rows(dataModule.db()), m_detail(dataModule.db()), m_count(new QLabel(this)) {
    setObjectName(m_kind.windowClass);
    setWindowTitle(m_kind.caption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    buildToolbar(layout);
    layout->addWidget(buildFilters());

    // Event kinds report their row count through rebuilt and their errors through failed; the
    // record-set model is filled synchronously by query().
    if (m_kind.isEvent()) {
        m_list = new WindowedListModel(dataModule.db(), listTable(m_kind), this);
        m_grid->setSourceModel(m_list);
        connect(m_list, &WindowedListModel::rebuilt, this, &DetailStatWindow::showCount);
        connect(m_list, &WindowedListModel::failed, this, &DetailStatWindow::onFailed);
    } else {
        m_rowsModel = new RecordSetModel(m_rows, this);
        m_grid->setSourceModel(m_rowsModel);
    }
    m_grid->setReadOnly(true);
    if (m_kind.id == DetailStatKind::Id::PartMovements) {
        // Returns and uses, whose quantity is below zero, are drawn in red.
        m_grid->setRowStyle([this](int row) {
            // The amount is cut to a whole number before the test, so -0.5 becomes 0 and that row
            // is not drawn as an alert.
            return qint64(m_rows.value(row, QStringLiteral("F_amount")).toDouble()) < 0
                       ? GridRowStyle::alert()
                       : GridRowStyle{};
        });
    }

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_grid);
    if (m_kind.hasDetail()) {
        m_detailGrid = new DataGrid(this);
        m_detailModel = new RecordSetModel(m_detail, this);
        m_detailGrid->setSourceModel(m_detailModel);
        m_detailGrid->setReadOnly(true);
        splitter->addWidget(m_detailGrid);
        // The main grid gets three parts of the height for each part the detail grid gets.
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 1);
    }
    layout->addWidget(splitter, 1);

    auto* status = new QStatusBar(this);
    status->addWidget(m_count, 1);
    status->addPermanentWidget(new QLabel(Product::companyBanner() + QStringLiteral("  "), status));
    layout->addWidget(status);

    loadLayouts();
    // With no rows yet, this opens the detail on an empty select and disables the four navigation
    // actions.
    showCount(0);
    // The detail grid is null for kinds without detail and is skipped.
    for (DataGrid* grid : {m_grid, m_detailGrid}) {
        if (!grid)
            continue;
        grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid->view(), &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& at) { showGridMenu(grid, at); });
    }
    connect(m_grid, &DataGrid::currentRowChanged, this, &DetailStatWindow::onCurrentRowChanged);
    connect(m_grid, &DataGrid::titleClicked, this, &DetailStatWindow::sortByTitle);
    resize(1000, 640);
    FormPlacement::place(this, FormPlacement::Screen);
}

DetailStatWindow::~DetailStatWindow() {
    // The grids and models read the record sets, which go before the children: they go first.
    disconnect(m_grid, nullptr, this, nullptr);
    delete m_grid;
    delete m_detailGrid;
    delete m_rowsModel;
    delete m_detailModel;
}

void DetailStatWindow::buildToolbar(QLayout* layout) {
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every action added here is kept in m_actions, where action() finds it by its text;
    // updateNavigation and keyPressEvent look actions up by these same captions, so a caption
    // change must be made in all three places.
    const auto add = [&](const QString& text, auto slot) {
        QAction* action = bar->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        m_actions << action;
        return action;
    };
    add(QStringLiteral("查询"), &DetailStatWindow::query);
    bar->addSeparator();
    add(QStringLiteral("首项"), &DetailStatWindow::first);
    add(QStringLiteral("前项"), &DetailStatWindow::prior);
    add(QStringLiteral("后项"), &DetailStatWindow::next);
    add(QStringLiteral("末项"), &DetailStatWindow::last);
    bar->addSeparator();
    QList<WindowReport> reports;
    for (const DetailStatKind::Print& p : m_kind.prints)
        reports.append(reportOf(p));
    // One menu entry per print of the kind; the callback gets that print's index.
    m_actions << WindowReportCommands::addButton(bar, QStringLiteral("打印"), reports,
                                                 [this](int report) { print(report); });
    QAction* design = WindowReportCommands::addButton(bar, QStringLiteral("设置"), reports,
                                                      [this](int report) { this->design(report); });
    // The design button is shown only to a super user or to an operator holding the report design
    // right; design() checks this visibility again before doing anything.
    design->setVisible(m_data.session().isSuperUser() ||
                       m_data.services().hasRight(QString::number(int(RightCode::ReportDesign))));
    m_actions << design;
    add(QStringLiteral("导出"), &DetailStatWindow::exportRows);
    bar->addSeparator();
    add(QStringLiteral("退出"), &DetailStatWindow::reject);
    layout->addWidget(bar);
    // Runs while the grid has no rows, so all four navigation actions start disabled.
    updateNavigation();
}

QWidget* DetailStatWindow::buildFilters() {
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    const QDate today = m_data.clock().today();
    int row = 0;
    int column = 0;
    // Lays controls out on a six-column grid: the label takes one column and the control the
    // remaining span-1. A date filter (span 4) at column 0 fills columns 0 to 3, a text filter
    // (span 2) then fits at 4 to 5, and a further text filter wraps to the next row at column 0.
    const auto place = [&](QWidget* label, QWidget* control, int span) {
        if (column + span > 6) {
            ++row;
            column = 0;
        }
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(control, row, column + 1, 1, span - 1);
        column += span;
    };
    for (const DetailStatKind::Filter& filter : m_kind.filters) {
        FilterControls controls;
        if (filter.match == DetailStatKind::Match::Dates) {
            controls.from = new CheckedDateEdit(box);
            controls.to = new CheckedDateEdit(box);
            // Dates default to the first of the current month through today; whether they filter
            // at all depends on the ticks.
            controls.from->setDate(QDate(today.year(), today.month(), 1));
            controls.to->setDate(today);
            controls.from->setChecked(m_kind.pickersTickedAtOpen);
            controls.to->setChecked(m_kind.pickersTickedAtOpen);
            auto* pair = new QWidget(box);
            auto* pairLayout = new QHBoxLayout(pair);
            pairLayout->setContentsMargins(0, 0, 0, 0);
            pairLayout->addWidget(new QLabel(QStringLiteral("自"), pair));
            pairLayout->addWidget(controls.from);
            pairLayout->addWidget(new QLabel(QStringLiteral("至"), pair));
            pairLayout->addWidget(controls.to);
            pairLayout->addStretch();
            place(new QLabel(filter.label, box), pair, 4);
        } else if (!filter.listType.isEmpty()) {
            const QString listType = filter.listType;
            // Its items come from the code list of the filter's list type; the empty starting text
            // means no value for this filter.
            auto* combo = new FilledComboBox(
                [this, listType](QStringList& items) {
                    CodeListStore::fillChoices(m_data.services(), listType, items);
                },
                box);
            combo->setCurrentText(QString());
            controls.box = combo;
            place(new QLabel(filter.label, box), combo, 2);
        } else {
            controls.box = new QLineEdit(box);
            place(new QLabel(filter.label, box), controls.box, 2);
        }
        // m_filters keeps the same order as the kind's filters; values() and print() rely on index
        // i naming the same filter in both.
        m_filters << controls;
    }
    return box;
}

void DetailStatWindow::loadLayouts() {
    GridLayoutStore layouts(m_data.services());
    const auto load = [&](DataGrid* grid, const QString& name, const QList<DetailStatKind::Column>& columns) {
        const std::optional<GridColumns> stored = layouts.load(name);
        // A stored layout replaces the defaults, but display formats are applied afterwards in
        // either case, so they always follow the session's current formats.
        grid->setColumns(stored ? *stored : defaultColumns(columns));
        applyFormats(grid, columns);
    };
    load(m_grid, m_kind.layoutName, m_kind.columns);
    if (m_detailGrid)
        load(m_detailGrid, m_kind.detailLayoutName, m_kind.detailColumns);
}

// Fields are matched without regard to case; a column the kind does not list, or one with format
// None, keeps its display format.
void DetailStatWindow::applyFormats(DataGrid* grid, const QList<DetailStatKind::Column>& columns) {
    GridColumns shown = grid->columns();
    for (GridColumn& column : shown) {
        for (const DetailStatKind::Column& c : columns) {
            if (c.field.compare(column.field, Qt::CaseInsensitive) != 0)
                continue;
            switch (c.format) {
            case DetailStatKind::Format::A:
                column.displayFormat = m_data.session().formatA();
                break;
            case DetailStatKind::Format::B:
                column.displayFormat = m_data.session().formatB();
                break;
            case DetailStatKind::Format::C:
                column.displayFormat = m_data.session().formatC();
                break;
            case DetailStatKind::Format::None:
                break;
            }
        }
    }
    grid->setColumns(shown);
}

// Yields one value per filter in filter order: date filters carry both dates with their tick
// states, and the others carry the text of their combo box or line edit.
QList<DetailStatQuery::Value> DetailStatWindow::values() const {
    QList<DetailStatQuery::Value> list;
    for (const FilterControls& controls : m_filters) {
        DetailStatQuery::Value value;
        if (controls.from) {
            value.fromSet = controls.from->isChecked();
            value.from = controls.from->date();
            value.toSet = controls.to->isChecked();
            value.to = controls.to->date();
        } else if (auto* combo = qobject_cast<QComboBox*>(controls.box)) {
            value.text = combo->currentText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(controls.box)) {
            value.text = edit->text();
        }
        list << value;
    }
    return list;
}

CheckedDateEdit* DetailStatWindow::fromDate(int filter) const {
    return m_filters.value(filter).from;
}

CheckedDateEdit* DetailStatWindow::toDate(int filter) const {
    return m_filters.value(filter).to;
}

QWidget* DetailStatWindow::textBox(int filter) const {
    return m_filters.value(filter).box;
}

// Does nothing when the filter has neither a combo box nor a line edit, as for a date filter.
void DetailStatWindow::setText(int filter, const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(textBox(filter)))
        combo->setCurrentText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(textBox(filter)))
        edit->setText(text);
}

// The windowed list model for event kinds, otherwise the record-set model.
QAbstractItemModel* DetailStatWindow::model() const {
    return m_list ? static_cast<QAbstractItemModel*>(m_list) : static_cast<QAbstractItemModel*>(m_rowsModel);
}

int DetailStatWindow::rowCount() const {
    return model()->rowCount();
}

QString DetailStatWindow::statusText() const {
    return m_count->text();
}

QAction* DetailStatWindow::action(const QString& text) const {
    for (QAction* a : m_actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

bool DetailStatWindow::isLoading() const {
    return m_list && m_list->isLoading();
}

// Non-event kinds load inside query() itself, so this returns true at once for them.
bool DetailStatWindow::waitUntilLoaded(int timeoutMs) {
    return !m_list || m_list->waitUntilLoaded(timeoutMs);
}

// The unordered base statement feeds the windowed model, which gets the ordering as separate keys,
// and also feeds the export count. The ordered statement is what the record set opens and what
// print and export use. The sort marker is cleared because the new rows come back in the kind's
// own order.
void DetailStatWindow::query() {
    const DetailStatQuery q(m_kind, values(), m_data.session().operatorDept);
    m_base = q.statement();
    m_statement = q.ordered();
    m_grid->clearSortMarker();
    if (m_list) {
        m_list->setQuery(m_base, orderKeys(m_kind));
        // For event kinds the count arrives later through rebuilt, or an error through failed.
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = m_rows.open(m_statement.text, m_statement.params);
    QApplication::restoreOverrideCursor();
    if (!opened) {
        onFailed();
        return;
    }
    showCount(m_rows.rowCount());
}

// Record sets are emptied with a select that returns no rows, so the grids show nothing stale; the
// windowed list is left to its own model.
void DetailStatWindow::onFailed() {
    m_data.messages().error(DataServices::openFailedText());
    if (!m_list)
        m_rows.open(QStringLiteral("SELECT 1 WHERE 1=0"));
    m_detail.open(QStringLiteral("SELECT 1 WHERE 1=0"));
    showCount(0);
}

void DetailStatWindow::showCount(int count) {
    m_count->setText(QStringLiteral("记录数/") + QString::number(count));
    // Selecting the first row, or no row at all, refreshes the detail grid and the navigation
    // state.
    onCurrentRowChanged(count > 0 ? 0 : -1);
}

void DetailStatWindow::onCurrentRowChanged(int row) {
    if (m_detailGrid) {
        QVariant key;
        // The key is read only from the windowed list; without it, or with row -1, the detail is
        // opened on an empty select of the detail table so that its columns stay in place.
        if (row >= 0 && m_list)
            key = m_list->record(row).value(QStringLiteral("F_mainID"));
        if (key.isValid())
            m_detail.open(DetailStatQuery::detailStatement(m_kind), {key});
        else
            m_detail.open(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(m_kind.detailTable));
    }
    updateNavigation();
}

void DetailStatWindow::updateNavigation() {
    const int rows = m_grid ? m_grid->rowCount() : 0;
    const int row = rows > 0 ? m_grid->currentSourceRow() : -1;
    // With 5 rows and row 0, first and prior are disabled while next and last stay enabled; with
    // row 4 it is the other way round; with no rows all four are disabled.
    const bool atFirst = rows == 0 || row <= 0;
    const bool atLast = rows == 0 || row >= rows - 1;
    for (const auto& [text, enabled] :
         {std::pair{u"首项", !atFirst}, {u"前项", !atFirst}, {u"后项", !atLast}, {u"末项", !atLast}}) {
        if (QAction* a = action(QString::fromUtf16(text)))
            a->setEnabled(enabled);
    }
}

void DetailStatWindow::first() {
    m_grid->setCurrentSourceRow(0);
}

void DetailStatWindow::prior() {
    // Clamped so that prior on row 0 stays on row 0, and next on the last row stays there.
    m_grid->setCurrentSourceRow(qMax(0, m_grid->currentSourceRow() - 1));
}

void DetailStatWindow::next() {
    m_grid->setCurrentSourceRow(qMin(m_grid->rowCount() - 1, m_grid->currentSourceRow() + 1));
}

void DetailStatWindow::last() {
    m_grid->setCurrentSourceRow(m_grid->rowCount() - 1);
}

void DetailStatWindow::sortByTitle(int column) {
    if (!m_kind.sortsOnTitle)
        return;
    // An empty sort clause from the grid leaves the current order as it is.
    const QString sort = m_grid->cycleSort(column);
    if (sort.isEmpty())
        return;
    if (m_list) {
        const GridColumn& c = m_grid->column(column);
        // The windowed model is given the field and the marker's direction, which is ascending
        // when no marker is set; the record set takes the clause itself.
        m_list->setSort(c.field, m_grid->sortMarker(column).value_or(Qt::AscendingOrder));
    } else {
        m_rows.setSort(sort);
    }
}

void DetailStatWindow::print(int report) {
    // Does nothing when there are no rows or the index names no print.
    if (rowCount() == 0 || report < 0 || report >= m_kind.prints.size())
        return;
    const DetailStatKind::Print& p = m_kind.prints.at(report);
    QString dateRange;
    for (int i = 0; i < m_kind.filters.size(); ++i) {
        const FilterControls& dates = m_filters.at(i);
        // The range text comes from the date filter whose column is the print's date filter; if
        // several filters match, the last one wins.
        if (m_kind.filters.at(i).column == p.dateFilter && dates.from)
            dateRange = DateText::statRangeText(dates.from->date(), dates.from->isChecked(), dates.to->date(),
                                                dates.to->isChecked());
    }
    WindowReportCommands printer(m_data, this);
    printer.showPreview = showPreview;
    // Prints from the statement of the last query, not from the filter values as they stand now.
    printer.preview(reportOf(p), m_statement,
                    m_kind.hasDetail() ? DetailStatQuery::detailStatement(m_kind) : QString(), dateRange);
}

void DetailStatWindow::design(int report) {
    QAction* design = action(QStringLiteral("设置"));
    // Repeats the visibility check so that a direct call cannot bypass the design right.
    if (!design || !design->isVisible() || report < 0 || report >= m_kind.prints.size())
        return;
    WindowReportCommands commands(m_data, this);
    commands.showDesigner = showDesigner;
    // Unlike print, the statement is built from the filter values as they are now.
    commands.design(reportOf(m_kind.prints.at(report)),
                    DetailStatQuery(m_kind, values(), m_data.session().operatorDept).ordered(),
                    m_kind.hasDetail() ? DetailStatQuery::detailStatement(m_kind) : QString());
}

void DetailStatWindow::exportRows() {
    // Nothing is exported before the first query.
    if (m_statement.isEmpty())
        return;
    // The count wraps the unordered base statement and reuses the ordered statement's parameters,
    // so both statements must take the same parameters.
    const SqlStatement count{QStringLiteral("SELECT COUNT(*) FROM (%1) AS listed").arg(m_base.text),
                             m_statement.params};
    GridExporter exporter(m_data.messages(), this);
    if (configureExport)
        configureExport(exporter);
    exporter.exportList(m_data.db().address(), m_statement, count, m_grid->columns(), m_kind.exportTitle,
                        true);
}

void DetailStatWindow::chooseFields() {
    TFrmDispFieldXZ::ChooseGridFields(*m_grid);
}

void DetailStatWindow::saveLayout() {
    if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        GridLayoutStore(m_data.services()).save(m_kind.layoutName, m_grid->columns());
}

void DetailStatWindow::showGridMenu(DataGrid* grid, const QPoint& at) {
    QMenu menu(this);
    // Each grid saves under its own layout name, main or detail.
    const QString layoutName = grid == m_grid ? m_kind.layoutName : m_kind.detailLayoutName;
    menu.addAction(QStringLiteral("显示字段列表"), this,
                   [grid] { TFrmDispFieldXZ::ChooseGridFields(*grid); });
    menu.addAction(QStringLiteral("保存当前设置"), this, [this, grid, layoutName] {
        if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
            GridLayoutStore(m_data.services()).save(layoutName, grid->columns());
    });
    // The requested position is mapped from the viewport to the screen.
    menu.exec(grid->view()->viewport()->mapToGlobal(at));
}

void DetailStatWindow::keyPressEvent(QKeyEvent* event) {
    // Fires the action only when it exists and is enabled, but always reports the key as handled,
    // so Ctrl+Q is consumed even when the query action is disabled.
    const auto trigger = [&](const char16_t* text) {
        QAction* a = action(QString::fromUtf16(text));
        if (a && a->isEnabled())
            a->trigger();
        return true;
    };
    if (event->key() == Qt::Key_Q && event->modifiers() == Qt::ControlModifier && trigger(u"查询"))
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
        trigger(u"退出");
        return;
    case Qt::Key_PageUp:
        trigger(u"前项");
        return;
    case Qt::Key_PageDown:
        trigger(u"后项");
        return;
    case Qt::Key_Home:
        trigger(u"首项");
        return;
    case Qt::Key_End:
        trigger(u"末项");
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Outside a plain text editor, Enter moves the focus to the next control; inside one, the
        // key goes on to QDialog.
        if (!qobject_cast<QPlainTextEdit*>(focusWidget())) {
            focusNextChild();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
