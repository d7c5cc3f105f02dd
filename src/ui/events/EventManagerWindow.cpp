/*
 * The manager window of one event kind: a toolbar of commands shown or hidden by the operator's
 * rights, a filter bar, a value panel at the left whose current row narrows the list, the event
 * grid, and, for kinds with parts, a parts panel. Every filter change goes through refreshList to
 * the model; the model's rebuilt signal picks the current row (or a located id), and each current
 * row reopens the one-row record set m_current, which the parts list and the approve button
 * follow. Editing opens EventEditDialog over this window, sharing the parts list, which follows
 * the records again once the dialog closes. An application-wide event filter maps keys to the
 * toolbar commands while this window is active and no other modal dialog is over it.
 */
#include "events/EventManagerWindow.h"

#include "app/DataModule.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "app/Product.h"
#include "app/RightCode.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/FormPlacement.h"
#include "common/GridExporter.h"
#include "common/TFrmDispFieldXZ.h"
#include "details/ChangeApproval.h"
#include "details/PartsUsedList.h"
#include "equipment/EquipmentQuery.h"
#include "events/EventEditDialog.h"
#include "events/EventListModel.h"
#include "events/EventListQuery.h"
#include "events/EventRecordStore.h"
#include "events/EventValueListModel.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "grid/RecordSetModel.h"
#include "report/WindowReportCommands.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A text box, a drop-down that can be typed into or a date picker: Delete there edits the text.
bool isTyping(QObject* object) {
    // Walks up from the widget that got the key through its parents, so a key sent to an inner
    // child of a spin box or combo box counts as typing in that box.
    for (QObject* o = object; o; o = o->parent()) {
        if (qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o) ||
            qobject_cast<QPlainTextEdit*>(o))
            return true;
        // A combo box decides at once: a drop-down that cannot be typed into is not typing,
        // whatever its parents are.
        if (auto* combo = qobject_cast<QComboBox*>(o))
            return combo->isEditable();
        // An item view ends the walk with false, so Delete on a grid or on the value list (or
        // their viewports) reaches the delete command.
        if (qobject_cast<QAbstractItemView*>(o))
            return false;
    }
    return false;
}

// The right that the approve command needs for each kind; only approvable kinds have that command.
RightCode kindRight(EventKind::Id kind) {
    switch (kind) {
    case EventKind::Id::Change:
        return RightCode::Changes;
    case EventKind::Id::Maintenance:
        return RightCode::Maintenance;
    case EventKind::Id::Repair:
        return RightCode::Repairs;
    case EventKind::Id::Accident:
        return RightCode::Accidents;
    }
    // Reached only for a value outside the four kinds listed.
    return RightCode::None;
}

} // namespace

EventManagerWindow::EventManagerWindow(DataModule& dataModule, EventKind::Id kind, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_kind(EventKind::of(kind)),
      m_model(new EventListModel(dataModule.db(), kind, this)), m_values(new EventValueListModel(this)),
      m_current(dataModule.db()) {
    setObjectName(m_kind.managerName());
    setWindowTitle(m_kind.managerCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Opened with id 0 so that it holds no record until the first rebuild reopens it with the
    // current row's id; the parts list is built on this set and shows the parts of whatever record
    // it holds.
    m_current.open(QStringLiteral("select * from %1 where F_ID = ?").arg(m_kind.table), {0});
    // Only kinds with a parts table get a parts list; m_parts stays null otherwise and every parts
    // step checks it.
    if (m_kind.hasParts())
        m_parts = std::make_unique<PartsUsedList>(dataModule.db(), m_kind.partsTable, m_current);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar(layout);
    layout->addWidget(buildFilterBar());

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("recordGrid"));
    // The designed layout first; loadLayout below replaces it with the layout stored for the kind,
    // when there is one.
    m_grid->setColumns(GridLayoutCatalog::designed(m_kind.layoutName));
    m_grid->setSourceModel(m_model);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* gridMenu = new QMenu(this);
    gridMenu->addAction(QStringLiteral("显示字段列表"), this, &EventManagerWindow::chooseFields);
    gridMenu->addAction(QStringLiteral("保存当前设置"), this, &EventManagerWindow::saveLayout);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this, [this, gridMenu](const QPoint& pos) {
        // The menu pops up at the click, mapped from viewport coordinates to the screen.
        gridMenu->popup(m_grid->view()->viewport()->mapToGlobal(pos));
    });

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_grid);
    if (m_parts)
        right->addWidget(buildPartsPanel());
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto* body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(buildValuePanel());
    body->addWidget(right);
    body->setStretchFactor(1, 1);
    body->setSizes({200, 800});
    layout->addWidget(body, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int panel = 0; panel < 2; ++panel)
        status->addWidget(new QLabel(status), 1);
    m_countLabel = new QLabel(status);
    status->addWidget(m_countLabel, 1);
    auto* banner = new QLabel(Product::companyBanner() + QStringLiteral("  "), status);
    banner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(banner, 1);
    layout->addWidget(status);

    connect(m_model, &WindowedListModel::rebuilt, this, &EventManagerWindow::onRebuilt);
    connect(m_grid, &DataGrid::currentRowChanged, this, &EventManagerWindow::onCurrentRowChanged);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] {
        // The same right check as the toolbar: a double click on a row edits it only when the
        // modify command is shown.
        if (m_actions.value(QStringLiteral("修改"))->isVisible())
            modify();
    });
    connect(m_grid, &DataGrid::titleClicked, this, [this](int column) {
        // An empty sort text leaves the model's sort as it was; otherwise the column's marker
        // gives the order, ascending when the column carries no marker.
        const QString sortText = m_grid->cycleSort(column);
        if (sortText.isEmpty())
            return;
        const std::optional<Qt::SortOrder> order = m_grid->sortMarker(column);
        m_model->setSort(m_grid->column(column).field, order.value_or(Qt::AscendingOrder));
    });
    // Adding, removing or changing columns recomputes which columns the model sums.
    connect(m_grid, &DataGrid::columnsChanged, this, &EventManagerWindow::sumFooterColumns);

    // From the first day of the month to today, both ticked; the first list type.
    const QDate today = m_data.clock().today();
    // The from date is the first day of the current month: on the 17th it is the 1st, on the 1st
    // it equals today.
    m_from->setValue(QDate(today.year(), today.month(), 1), today);
    m_to->setValue(today, today);
    loadLayout();
    updateCommands();
    // Installed on the application, so key presses that reach any child widget pass through
    // eventFilter; removed first thing in the destructor.
    qApp->installEventFilter(this);
    resize(1100, 700);
    // Loads the value list of the first list type and then refreshes the event list; it comes last
    // because filter() reads every box built above.
    loadValueList(0);
}

EventManagerWindow::~EventManagerWindow() {
    // Removed before anything else is torn down, so no key press reaches a window being destroyed.
    qApp->removeEventFilter(this);
    // The grids and their models go after the members: nothing they signal reaches the lists now, and
    // the parts model goes before the parts list it shows.
    disconnect(m_grid, nullptr, this, nullptr);
    delete m_partsModel;
}

void EventManagerWindow::open(DataModule& dataModule, EventKind::Id kind, QWidget* parent) {
    // Modal on the stack: open returns only when the window is closed, and everything it holds
    // goes with it.
    EventManagerWindow window(dataModule, kind, parent);
    FormPlacement::place(&window, FormPlacement::Screen);
    window.exec();
}

bool EventManagerWindow::allowed(int right) const {
    // A super user has every right; anyone else needs the right's number, as text, among the
    // rights the services grant.
    return m_data.session().isSuperUser() || m_data.services().hasRight(QString::number(right));
}

void EventManagerWindow::buildToolBar(QLayout* layout) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("managerToolBar"));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action is stored under a fixed name that stays the same whatever its caption, and the
    // commands and keys look it up by that name; the approve action exists only for approvable
    // kinds, so its lookups check for null.
    const auto add = [&](const QString& name, const QString& caption, QStyle::StandardPixmap icon,
                         void (EventManagerWindow::*slot)()) {
        auto* action = bar->addAction(style()->standardIcon(icon), caption, this, slot);
        m_actions.insert(name, action);
        return action;
    };
    // An approvable kind captions the add command "申请", but it is still stored as "新增".
    add(QStringLiteral("新增"), m_kind.isApprovable() ? QStringLiteral("申请") : QStringLiteral("新增"),
        QStyle::SP_FileIcon, &EventManagerWindow::add);
    add(QStringLiteral("修改"), QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView,
        &EventManagerWindow::modify);
    if (m_kind.isApprovable())
        add(QStringLiteral("批准"), QStringLiteral("批准"), QStyle::SP_DialogApplyButton,
            &EventManagerWindow::toggleApproval);
    add(QStringLiteral("删除"), QStringLiteral("删除"), QStyle::SP_TrashIcon, &EventManagerWindow::remove);
    bar->addSeparator();
    add(QStringLiteral("首项"), QStringLiteral("首项"), QStyle::SP_MediaSkipBackward,
        &EventManagerWindow::first);
    add(QStringLiteral("前项"), QStringLiteral("前项"), QStyle::SP_MediaSeekBackward,
        &EventManagerWindow::prior);
    add(QStringLiteral("后项"), QStringLiteral("后项"), QStyle::SP_MediaSeekForward,
        &EventManagerWindow::next);
    add(QStringLiteral("末项"), QStringLiteral("末项"), QStyle::SP_MediaSkipForward,
        &EventManagerWindow::last);
    bar->addSeparator();
    // The print and design buttons list the kind's reports; the callback gets the index of the
    // report chosen in m_kind.reports.
    QAction* print = WindowReportCommands::addButton(bar, QStringLiteral("打印"), m_kind.reports,
                                                     [this](int report) { this->print(report); });
    print->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_actions.insert(QStringLiteral("打印"), print);
    QAction* design = WindowReportCommands::addButton(bar, QStringLiteral("设置"), m_kind.reports,
                                                      [this](int report) { this->design(report); });
    design->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    m_actions.insert(QStringLiteral("设置"), design);
    add(QStringLiteral("导出"), QStringLiteral("导出"), QStyle::SP_ArrowRight,
        &EventManagerWindow::exportList);
    bar->addSeparator();
    add(QStringLiteral("退出"), QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &QDialog::reject);
    layout->addWidget(bar);
}

QWidget* EventManagerWindow::buildFilterBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    auto* panelButton = new QToolButton(bar);
    panelButton->setObjectName(QStringLiteral("valuePanelButton"));
    panelButton->setArrowType(Qt::LeftArrow);
    panelButton->setToolTip(QStringLiteral("显示或隐藏分类列表"));
    // The button toggles the value panel and points its arrow left when the panel is visible,
    // right when it is hidden.
    connect(panelButton, &QToolButton::clicked, this, [this, panelButton] {
        m_valuePanel->setVisible(!m_valuePanel->isVisible());
        panelButton->setArrowType(m_valuePanel->isVisible() ? Qt::LeftArrow : Qt::RightArrow);
    });
    m_searchField = new QComboBox(bar);
    for (const EventKind::Field& field : m_kind.searchFields)
        m_searchField->addItem(field.caption);
    // No search field chosen at start, so the filter's search field is an empty text until the
    // operator picks one.
    m_searchField->setCurrentIndex(-1);
    m_searchField->setMinimumWidth(110);
    m_searchText = new QLineEdit(bar);
    m_searchText->setMinimumWidth(160);
    m_from = new CheckedDateEdit(bar);
    m_to = new CheckedDateEdit(bar);
    auto* query = new QPushButton(QStringLiteral("查询"), bar);
    row->addWidget(panelButton);
    row->addWidget(new QLabel(QStringLiteral("查询类型："), bar));
    row->addWidget(m_searchField);
    row->addWidget(new QLabel(QStringLiteral("查询内容："), bar));
    row->addWidget(m_searchText, 1);
    row->addWidget(new QLabel(m_kind.dateLabel, bar));
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至"), bar));
    row->addWidget(m_to);
    row->addWidget(query);

    // Clearing a non-empty text emits textChanged, which refreshes the list, so a field change
    // refreshes exactly once in both branches.
    connect(m_searchField, &QComboBox::currentIndexChanged, this, [this] {
        // A new field starts with an empty text; the list follows either way.
        if (m_searchText->text().isEmpty())
            refreshList();
        else
            m_searchText->clear();
    });
    connect(m_searchText, &QLineEdit::textChanged, this, &EventManagerWindow::refreshList);
    // Ticking or unticking a date and changing a date both refresh the list.
    for (CheckedDateEdit* date : {m_from, m_to}) {
        connect(date->checkBox(), &QAbstractButton::toggled, this, &EventManagerWindow::refreshList);
        connect(date->dateEdit(), &QDateEdit::dateChanged, this, &EventManagerWindow::refreshList);
    }
    connect(query, &QPushButton::clicked, this, &EventManagerWindow::refreshList);
    return bar;
}

QWidget* EventManagerWindow::buildValuePanel() {
    m_valuePanel = new QWidget(this);
    auto* column = new QVBoxLayout(m_valuePanel);
    column->setContentsMargins(4, 0, 0, 4);
    m_valueView = new QTableView(m_valuePanel);
    m_valueView->setObjectName(QStringLiteral("valueList"));
    m_valueView->setModel(m_values);
    m_valueView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_valueView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_valueView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_valueView->verticalHeader()->hide();
    m_valueView->verticalHeader()->setDefaultSectionSize(22);
    m_valueView->horizontalHeader()->setStretchLastSection(true);
    m_valueView->setColumnWidth(0, 40);
    m_listType = new QComboBox(m_valuePanel);
    for (const EventKind::ListType& type : m_kind.listTypes)
        m_listType->addItem(type.caption);
    auto* refresh = new QPushButton(QStringLiteral("刷新列表"), m_valuePanel);
    column->addWidget(m_valueView, 1);
    column->addWidget(m_listType);
    column->addWidget(refresh);
    m_valuePanel->setMinimumWidth(160);

    connect(m_values, &EventValueListModel::modelReset, this, [this] {
        // Row 0, column 1 becomes current after every reset with clicks switched off, so choosing
        // it does not refresh the list; the saved flag is put back afterwards, so a reset during
        // loadValueList leaves clicks off.
        const bool clicks = m_valueClicks;
        m_valueClicks = false;
        m_valueView->setCurrentIndex(m_values->index(0, 1));
        m_valueClicks = clicks;
    });
    // Only a row change made while clicks are on (the operator's own choice) refreshes the list.
    connect(m_valueView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_valueClicks)
            refreshList();
    });
    // activated fires only on the operator's choice; the refresh button reloads the type already
    // chosen.
    connect(m_listType, &QComboBox::activated, this, &EventManagerWindow::loadValueList);
    connect(refresh, &QPushButton::clicked, this, [this] { loadValueList(m_listType->currentIndex()); });
    return m_valuePanel;
}

QWidget* EventManagerWindow::buildPartsPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The model shows the parts list's rows directly; it is a child of the panel and is deleted by
    // the destructor before the parts list.
    m_partsModel = new RecordSetModel(m_parts->rows(), panel);
    m_partsGrid = new DataGrid(panel);
    m_partsGrid->setObjectName(QStringLiteral("partsGrid"));
    m_partsGrid->setColumns(GridLayoutCatalog::designed(
        m_kind.id == EventKind::Id::Repair ? QStringLiteral("wxdetailtj1") : QStringLiteral("bydetailtj1")));
    m_partsGrid->setSourceModel(m_partsModel);
    connect(m_partsGrid, &DataGrid::rowDoubleClicked, this, [this] {
        if (m_actions.value(QStringLiteral("修改"))->isVisible())
            modify();
    });
    connect(m_partsGrid, &DataGrid::titleClicked, this,
            [this](int column) { m_parts->rows().setSort(m_partsGrid->cycleSort(column)); });
    auto* buttons = new QVBoxLayout;
    auto* addPart = new QPushButton(QStringLiteral("新增"), panel);
    addPart->setObjectName(QStringLiteral("addPartButton"));
    auto* removePart = new QPushButton(QStringLiteral("删除"), panel);
    removePart->setObjectName(QStringLiteral("removePartButton"));
    // The parts "新增" button opens the record's edit dialog, where parts are added and saved with
    // the record.
    connect(addPart, &QPushButton::clicked, this, &EventManagerWindow::modify);
    connect(removePart, &QPushButton::clicked, this, &EventManagerWindow::removePart);
    buttons->addWidget(addPart);
    buttons->addWidget(removePart);
    buttons->addStretch(1);
    row->addWidget(m_partsGrid, 1);
    row->addLayout(buttons);
    return panel;
}

void EventManagerWindow::loadLayout() {
    if (const std::optional<GridColumns> stored = GridLayoutStore(m_data.services()).load(m_kind.layoutName))
        m_grid->setColumns(*stored);
    m_grid->applyDisplayFormats(m_data.session());
    if (m_partsGrid)
        m_partsGrid->setColumns(EventEditDialog::withPartFormats(m_partsGrid->columns(), m_data.session()));
    sumFooterColumns();
}

void EventManagerWindow::sumFooterColumns() {
    // SQL sums only the columns whose footer shows a sum.
    QStringList summed;
    // Only the main grid's columns count here, never the parts grid's.
    for (const GridColumn& column : m_grid->columns()) {
        if (column.footerType == GridColumn::Sum)
            summed << column.field;
    }
    m_model->setSumColumns(summed);
}

void EventManagerWindow::updateCommands() {
    // A hidden action also blocks its command, because add, modify, remove, export and design each
    // return at once when their action is not visible.
    m_actions.value(QStringLiteral("新增"))->setVisible(allowed(int(RightCode::Add)));
    m_actions.value(QStringLiteral("修改"))->setVisible(allowed(int(RightCode::Modify)));
    m_actions.value(QStringLiteral("删除"))->setVisible(allowed(int(RightCode::Delete)));
    m_actions.value(QStringLiteral("导出"))->setVisible(allowed(int(RightCode::Export)));
    m_actions.value(QStringLiteral("设置"))->setVisible(allowed(int(RightCode::ReportDesign)));
    if (QAction* approve = m_actions.value(QStringLiteral("批准")))
        approve->setVisible(allowed(int(kindRight(m_kind.id))));
    if (m_partsGrid) {
        // The parts buttons are found by the object names given in buildPartsPanel.
        findChild<QPushButton*>(QStringLiteral("addPartButton"))->setVisible(allowed(int(RightCode::Modify)));
        findChild<QPushButton*>(QStringLiteral("removePartButton"))
            ->setVisible(allowed(int(RightCode::Delete)));
    }
}

QAction* EventManagerWindow::action(const QString& name) const {
    // "申请" names the add action, and only for approvable kinds; any other name is looked up as
    // stored, null when unknown.
    if (name == QStringLiteral("申请"))
        return m_kind.isApprovable() ? m_actions.value(QStringLiteral("新增")) : nullptr;
    return m_actions.value(name);
}

EventFilter EventManagerWindow::filter() const {
    EventFilter f;
    f.kind = m_kind.id;
    f.operatorDept = m_data.session().operatorDept;
    f.from = m_from->value();
    f.to = m_to->value();
    f.searchField = m_searchField->currentText();
    f.searchValue = m_searchText->text();
    f.listType = m_listType->currentText();
    const int valueRow = m_valueView->currentIndex().row();
    // Row 0 of the value list, like no current row (-1), sets no list value; only rows from 1 on
    // narrow the list.
    f.listValue = valueRow > 0 ? m_values->valueAt(valueRow) : QString();
    // The first column with a sort marker gives the only sort key; when no column is marked, the
    // filter has none.
    const int marked = [this] {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (m_grid->sortMarker(c))
                return c;
        }
        return -1;
    }();
    if (marked >= 0)
        f.sortKeys = {{m_grid->column(marked).field, *m_grid->sortMarker(marked) == Qt::DescendingOrder}};
    return f;
}

void EventManagerWindow::refreshList() {
    m_model->setFilter(filter());
}

void EventManagerWindow::loadValueList(int type) {
    // An index outside the kind's list types (such as -1 from an empty combo box) is ignored.
    if (type < 0 || type >= m_kind.listTypes.size())
        return;
    m_listType->setCurrentIndex(type);
    EventFilter f = filter();
    // The filter is built from the current boxes, but with this type's caption even if the combo
    // box still showed another.
    f.listType = m_kind.listTypes.at(type).caption;
    const bool clicks = m_valueClicks;
    m_valueClicks = false;
    // Loaded with clicks off so that the selection set on reset does not start a second refresh;
    // the refreshList below is the one refresh.
    m_values->load(m_data.db().address(), EventListQuery::valueListStatement(f),
                   m_kind.listTypes.at(type).title);
    m_valueClicks = clicks;
    refreshList();
}

void EventManagerWindow::onRebuilt(int rows) {
    m_countLabel->setText(QStringLiteral("记录数：") + QString::number(rows));
    // Without a located id the first row becomes current, or none (-1) when the list is empty.
    int row = rows > 0 ? 0 : -1;
    // A located id is used for one rebuild only: it is cleared whether or not its row was found,
    // in which case the first row stays current.
    if (m_locateId != 0) {
        const int located = m_model->rowOfId(m_locateId);
        if (located >= 0)
            row = located;
        m_locateId = 0;
    }
    m_grid->setCurrentSourceRow(row);
    // Called directly as well, so that m_current, the parts list and the navigation follow after
    // every rebuild.
    onCurrentRowChanged(row);
}

void EventManagerWindow::onCurrentRowChanged(int row) {
    // The parts list follows this one-row list of the current record.
    m_current.reopen({row >= 0 ? idAt(row) : 0});
    updateNavigation(row);
    if (QAction* approve = m_actions.value(QStringLiteral("批准"))) {
        // The approve command becomes "撤消" for an approved record and "批准" otherwise.
        const bool approved = ChangeApproval::isApproved(m_current);
        approve->setText(approved ? QStringLiteral("撤消") : QStringLiteral("批准"));
        approve->setIcon(
            style()->standardIcon(approved ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
    }
}

void EventManagerWindow::updateNavigation(int row) {
    // With 5 rows, row 0 disables first and prior, row 4 (4 >= 4) disables next and last, and -1
    // disables all four.
    const bool atStart = row <= 0;
    const bool atEnd = row < 0 || row >= count() - 1;
    m_actions.value(QStringLiteral("首项"))->setEnabled(!atStart);
    m_actions.value(QStringLiteral("前项"))->setEnabled(!atStart);
    m_actions.value(QStringLiteral("后项"))->setEnabled(!atEnd);
    m_actions.value(QStringLiteral("末项"))->setEnabled(!atEnd);
}

QVariantMap EventManagerWindow::recordAt(int row) const {
    // Out of range, including no current row, gives an empty record.
    if (row < 0 || row >= count())
        return {};
    QVariantMap record = m_model->record(row);
    // An empty record for a row in range means its page has not been read; asking for its data
    // starts the read, and the wait lasts at most 10 seconds, so after a timeout the record may
    // still be empty.
    if (record.isEmpty()) {
        // The row's page is not read yet (a jump far from the rows on screen): read it now.
        m_model->data(m_model->index(row, 0));
        m_model->waitUntilLoaded(10000);
        record = m_model->record(row);
    }
    return record;
}

QVariantMap EventManagerWindow::currentRecord() const {
    return recordAt(currentRow());
}

QString EventManagerWindow::countText() const {
    return m_countLabel->text();
}

bool EventManagerWindow::waitUntilLoaded(int timeoutMs) {
    // True only when both the value list and the event list finish within the time given; the
    // event list is not waited on when the value list times out.
    return m_values->waitUntilLoaded(timeoutMs) && m_model->waitUntilLoaded(timeoutMs);
}

int EventManagerWindow::count() const {
    return m_model->rowCount();
}

int EventManagerWindow::currentRow() const {
    return m_grid->currentSourceRow();
}

qint64 EventManagerWindow::idAt(int row) const {
    // A row with no record gives 0, the same id that empties m_current.
    return recordAt(row).value(QStringLiteral("F_ID")).toLongLong();
}

void EventManagerWindow::moveTo(int row) {
    // Out of range is ignored: prior on row 0 asks for -1 and nothing moves; a move goes through
    // the grid's currentRowChanged to onCurrentRowChanged.
    if (row >= 0 && row < count())
        m_grid->setCurrentSourceRow(row);
}

void EventManagerWindow::reloadAndLocate(qint64 id) {
    // Set before the refresh so that the rebuild it causes makes this id's row current.
    m_locateId = id;
    m_model->refreshRows();
    m_model->waitUntilLoaded(10000);
}

void EventManagerWindow::first() {
    moveTo(0);
}

void EventManagerWindow::prior() {
    moveTo(currentRow() - 1);
}

void EventManagerWindow::next() {
    moveTo(currentRow() + 1);
}

void EventManagerWindow::last() {
    moveTo(count() - 1);
}

void EventManagerWindow::openDialog(bool adding) {
    // This window is the dialog's record cursor, so the dialog edits the current row and moves
    // over the rows of this list; it shares the parts list, which it fills with the parts of the
    // record it shows.
    EventEditDialog dialog(m_data, m_kind.id, EventEditDialog::Variant::Manager, this, m_parts.get(), this);
    // A picker set on this window (tests answer with one) replaces the dialog's equipment
    // selection dialog.
    if (pickEquipment)
        dialog.setEquipmentPicker(pickEquipment);
    dialog.showForm(adding ? EditMode::Add : EditMode::Edit);
    // The parts list follows the records again; parts edits not saved are gone with the dialog.
    if (m_parts)
        m_parts->follow();
}

void EventManagerWindow::add() {
    if (!m_actions.value(QStringLiteral("新增"))->isVisible())
        return;
    openDialog(true);
}

void EventManagerWindow::modify() {
    if (!m_actions.value(QStringLiteral("修改"))->isVisible())
        return;
    // Modify reports an empty list as an error, whereas remove returns silently.
    if (count() == 0) {
        m_data.messages().error(QStringLiteral("此表为空，没有记录需要修改！"));
        return;
    }
    // An approved change cannot be edited; m_current holds the current record, so its approval is
    // read there.
    if (m_kind.isApprovable() && ChangeApproval::isApproved(m_current)) {
        m_data.messages().error(EventRecordStore::approvedNoModifyText());
        return;
    }
    openDialog(false);
}

void EventManagerWindow::remove() {
    if (!m_actions.value(QStringLiteral("删除"))->isVisible() || count() == 0)
        return;
    const QVariantMap record = currentRecord();
    if (m_kind.isApprovable() && ChangeApproval::isApproved(m_current)) {
        m_data.messages().warn(EventRecordStore::approvedNoDeleteText());
        return;
    }
    const QString name = record.value(QStringLiteral("F_SETname")).toString();
    // The first 10 characters of the date column go into the question.
    const QString date = record.value(m_kind.dateColumn).toString().left(10);
    QString question;
    switch (m_kind.id) {
    case EventKind::Id::Change:
        question = QStringLiteral("真的要删除当前设备名称 为 %1 变更记录吗？").arg(name);
        break;
    case EventKind::Id::Maintenance:
        question =
            QStringLiteral("真的要删除当前设备名称 为 %1 保养日期为“%2”的保养记录吗？").arg(name, date);
        break;
    case EventKind::Id::Repair:
        question =
            QStringLiteral("真的要删除当前设备名称 为 %1 维修日期为“%2”的维修记录吗？").arg(name, date);
        break;
    case EventKind::Id::Accident:
        question = QStringLiteral("真的要删除当前设备名称 为 %1 事故记录吗？").arg(name);
        break;
    }
    if (!m_data.messages().ask(question))
        return;
    EventRecordStore store(m_data.services(), m_kind, EventRecordStore::Variant::Manager);
    // The list is rebuilt only when the store reports the removal done; the first row then becomes
    // current.
    if (store.remove(record.value(QStringLiteral("F_ID")).toLongLong(),
                     record.value(QStringLiteral("F_mainID"))))
        m_model->refreshRows();
}

void EventManagerWindow::toggleApproval() {
    QAction* approve = m_actions.value(QStringLiteral("批准"));
    if (!approve || !approve->isVisible() || count() == 0)
        return;
    // The id is taken before the toggle so that the rebuild after it makes the same record current
    // again.
    const qint64 id = idAt(currentRow());
    // Any outcome other than Failed reloads the list, since the record's approval may have
    // changed.
    if (ChangeApproval(m_data.services()).toggle(m_current) != ChangeApproval::Outcome::Failed)
        reloadAndLocate(id);
}

void EventManagerWindow::removePart() {
    if (!m_parts)
        return;
    RecordSet& rows = m_parts->rows();
    if (rows.isEmpty()) {
        m_data.messages().error(QStringLiteral("此表为空，没有记录需要删除！"));
        return;
    }
    // With no current row in the parts grid, the first part is the one removed.
    const int row = std::max(m_partsGrid->currentSourceRow(), 0);
    const QString question = QStringLiteral("真的要删除当前配件名称为“%1”的配件记录吗？")
                                 .arg(rows.value(row, QStringLiteral("F_PJname")).toString());
    if (!m_data.messages().ask(question))
        return;
    // Unlike the dialog, here the row is removed and posted at once; when either step fails, the
    // pending change is cancelled and an error is shown.
    if (!rows.remove(row) || !rows.post()) {
        rows.cancel();
        m_data.messages().error(DataServices::operationFailedText());
    }
}

SqlStatement EventManagerWindow::orderedStatement() const {
    // The last statement the model ran, with its order, so reports and the export list the rows as
    // the grid shows them.
    return EquipmentQuery::ordered(m_model->lastStatement(), m_model->orderBy());
}

QString EventManagerWindow::dateRangeText() const {
    // Each date counts only when its box is ticked.
    return DateText::statRangeText(m_from->date(), m_from->isChecked(), m_to->date(), m_to->isChecked());
}

void EventManagerWindow::print(int report) {
    // Nothing is printed for an empty list or a report index outside the kind's reports;
    // showPreview passes through to the printer.
    if (count() == 0 || report < 0 || report >= m_kind.reports.size())
        return;
    WindowReportCommands printer(m_data, this);
    printer.showPreview = showPreview;
    printer.preview(m_kind.reports.at(report), orderedStatement(), m_kind.partsStatement(), dateRangeText());
}

void EventManagerWindow::design(int report) {
    // Designing needs the design right but, unlike printing, no rows.
    if (!m_actions.value(QStringLiteral("设置"))->isVisible() || report < 0 ||
        report >= m_kind.reports.size())
        return;
    WindowReportCommands commands(m_data, this);
    commands.showDesigner = showDesigner;
    commands.design(m_kind.reports.at(report), orderedStatement(), m_kind.partsStatement());
}

void EventManagerWindow::exportList() {
    if (!m_actions.value(QStringLiteral("导出"))->isVisible())
        return;
    GridExporter exporter(m_data.messages(), this);
    if (configureExport)
        configureExport(exporter);
    // The counting statement gives the exporter the total number of rows of the same query.
    exporter.exportList(m_data.db().address(), orderedStatement(),
                        EquipmentQuery::counting(m_model->lastStatement()), m_grid->columns(),
                        m_kind.exportTitle, true);
}

void EventManagerWindow::chooseFields() {
    TFrmDispFieldXZ::ChooseGridFields(*m_grid);
}

void EventManagerWindow::saveLayout() {
    // The main grid's layout is stored under the kind's layout name and used by loadLayout the
    // next time the window opens.
    if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        GridLayoutStore(m_data.services()).save(m_kind.layoutName, m_grid->columns());
}

bool EventManagerWindow::eventFilter(QObject* watched, QEvent* event) {
    // While an edit dialog is open over the window, its keys are its own.
    const QWidget* modal = QApplication::activeModalWidget();
    // Only key presses while this window is active and no other modal dialog (such as the edit
    // dialog) is over it; keys of other windows' widgets are passed on below.
    if (event->type() == QEvent::KeyPress && isActiveWindow() && (!modal || modal == this)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A key handled here is consumed and never reaches the widget.
            if (handleKey(watched, key->key(), key->modifiers()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool EventManagerWindow::handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is dropped, so keypad Home, End, PageUp and PageDown act like the plain
    // keys.
    modifiers &= ~Qt::KeypadModifier;
    const auto run = [this](const QString& name, void (EventManagerWindow::*command)()) {
        QAction* a = m_actions.value(name);
        if (a->isVisible() && a->isEnabled())
            (this->*command)();
        // A key of a command is consumed even when its action is hidden or disabled, so it never
        // reaches the focused widget.
        return true;
    };
    if (modifiers == Qt::ControlModifier && key == Qt::Key_A)
        return run(QStringLiteral("新增"), &EventManagerWindow::add);
    if (modifiers == Qt::ControlModifier && key == Qt::Key_E)
        return run(QStringLiteral("修改"), &EventManagerWindow::modify);
    // Any other key with a modifier is left to the widget.
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_PageUp:
        return run(QStringLiteral("前项"), &EventManagerWindow::prior);
    case Qt::Key_PageDown:
        return run(QStringLiteral("后项"), &EventManagerWindow::next);
    case Qt::Key_Home:
        return run(QStringLiteral("首项"), &EventManagerWindow::first);
    case Qt::Key_End:
        return run(QStringLiteral("末项"), &EventManagerWindow::last);
    case Qt::Key_Delete:
        // Delete typed in a filter box deletes a character, never a record.
        return !isTyping(watched) && run(QStringLiteral("删除"), &EventManagerWindow::remove);
    default:
        return false;
    }
}
