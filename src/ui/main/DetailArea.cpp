/*
 * Builds the detail area from a navigation list, a tab widget with one DetailPage per tab, a
 * toolbar and a pop-up menu, and sends the area's commands to the shown page. Each command is
 * registered once in the CommandRegistry. Its QAction only triggers the registry, whose callback
 * returns through runWhenOffered, so both the registry's visibility and the shown page's offers
 * decide whether it runs. m_tab selects the shown page and is kept in step with the list and the
 * tabs. m_stale marks lists that must be read again after setCurrentItem; chooseTab reads them
 * when their tab is shown.
 */
#include "main/DetailArea.h"

#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "common/DataGrid.h"
#include "common/GridExporter.h"
#include "common/TFrmDispFieldXZ.h"
#include "common/TfrmRowArrangeGl.h"
#include "db/RecordSet.h"
#include "details/PartsUsedList.h"
#include "details/TfrmFileRecEdit.h"
#include "details/TfrmSETrecEdit.h"
#include "equipment/ItemSummary.h"
#include "grid/RecordSetModel.h"
#include "main/DetailGridPage.h"
#include "main/EventDetailPage.h"
#include "main/PictureDetailPage.h"
#include "main/RecordDetailPage.h"
#include "main/RemarksDetailPage.h"
#include "parts/TDlgGoodXz.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One row of the command table: the registry id, the right the command needs, its caption and
// registry group, its icon and the object name of its QAction.
struct CommandInfo {
    CommandId id;
    RightCode right;
    QString caption;
    QString group;
    // chooseTab recomputes the visibility of entries marked true on every tab switch; entries
    // marked false keep whatever visibility the registry holds.
    bool rightReadAtEachTab; // else the login decides
    QStyle::StandardPixmap icon;
    QString objectName;
};

// In the order of DetailPage::Command.
const QList<CommandInfo>& commandInfos() {
    // Group shared by most entries; Rename and Approve pass an empty group, and Export has its
    // own.
    const QString edit = QStringLiteral("编辑");
    // Positions must match the Command values: registerCommands and updateActions use index c both
    // as the Command and as the row here, so an entry out of order would bind another command's
    // id, right and caption.
    static const QList<CommandInfo> infos{
        {CommandId::DetailAdd, RightCode::Add, QStringLiteral("新增"), edit, false, QStyle::SP_FileIcon,
         QStringLiteral("detailAdd")},
        {CommandId::DetailModify, RightCode::Modify, QStringLiteral("修改"), edit, false,
         QStyle::SP_FileDialogDetailedView, QStringLiteral("detailModify")},
        {CommandId::DetailDelete, RightCode::Delete, QStringLiteral("删除"), edit, false,
         QStyle::SP_TrashIcon, QStringLiteral("detailDelete")},
        {CommandId::DetailRename,
         RightCode::Modify,
         QStringLiteral("更名"),
         {},
         false,
         QStyle::SP_FileDialogListView,
         QStringLiteral("detailRename")},
        {CommandId::DetailSort, RightCode::Sort, QStringLiteral("排序..."), edit, true, QStyle::SP_ArrowDown,
         QStringLiteral("detailSort")},
        {CommandId::DetailChooseFields, RightCode::ChooseFields, QStringLiteral("显示字段选择"), edit, true,
         QStyle::SP_FileDialogContentsView, QStringLiteral("detailChooseFields")},
        {CommandId::DetailSaveGrid, RightCode::SaveGrid, QStringLiteral("保存当前网格"), edit, true,
         QStyle::SP_DialogSaveButton, QStringLiteral("detailSaveGrid")},
        {CommandId::DetailExport, RightCode::Export, QStringLiteral("导出"), QStringLiteral("输出"), true,
         QStyle::SP_ArrowRight, QStringLiteral("detailExport")},
        {CommandId::DetailApprove,
         RightCode::Changes,
         QStringLiteral("批准"),
         {},
         false,
         QStyle::SP_DialogApplyButton,
         QStringLiteral("detailApprove")},
    };
    return infos;
}

// Eight icons, looked up by tab index in buildNavigation; fewer than DetailTab::Count entries
// would make at() fail.
const QList<QStyle::StandardPixmap>& navigationIcons() {
    static const QList<QStyle::StandardPixmap> icons{
        QStyle::SP_DriveHDIcon,        QStyle::SP_DesktopIcon,       QStyle::SP_FileIcon,
        QStyle::SP_FileDialogInfoView, QStyle::SP_BrowserReload,     QStyle::SP_DialogApplyButton,
        QStyle::SP_MessageBoxWarning,  QStyle::SP_MessageBoxCritical};
    return icons;
}

// The delete question of a list: the text of one field of the current row between two texts.
std::function<QString(const RecordSet&)> questionOn(const QString& before, const QString& field,
                                                    const QString& after) {
    // The lambda copies the three texts and reads the field only when the question is asked.
    // Example: before "Delete ", field F_name holding "pump", after "?" gives "Delete pump?".
    return [=](const RecordSet& records) { return before + records.value(field).toString() + after; };
}

} // namespace

// registerCommands must run before buildToolBar and buildPopupMenu, which read m_actions through
// action(); chooseTab needs every widget and page built.
DetailArea::DetailArea(DataModule& dataModule, CommandRegistry& commands, QWidget* parent)
    : QWidget(parent), m_data(dataModule), m_commands(commands) {
    // Every list starts unread, so the first read of any tab goes through the page.
    m_stale.fill(true);
    registerCommands();
    buildNavigation();
    buildTabs();
    buildToolBar();
    buildPopupMenu();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_navigation);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(m_toolBar);
    right->addWidget(m_tabs, 1);
    layout->addLayout(right, 1);

    // A rights change in the registry re-runs updateActions, so each action tracks both the
    // registry and the shown page.
    connect(&m_commands, &CommandRegistry::visibilityChanged, this, &DetailArea::updateActions);

    // No item is set yet, so the first tab reads its list with a null link key.
    chooseTab(DetailTab::Accessories);
}

DetailArea::~DetailArea() = default;

void DetailArea::registerCommands() {
    for (int c = 0; c < CommandCount; ++c) {
        const CommandInfo& info = commandInfos().at(c);
        // The callback captures the index c, and runWhenOffered checks the shown page's offers
        // again at run time, whichever tab was shown when the command was bound.
        m_commands.add(info.id, info.right, info.caption, info.group, this,
                       [this, c] { runWhenOffered(static_cast<Command>(c)); });
        auto* action = new QAction(style()->standardIcon(info.icon), info.caption, this);
        action->setObjectName(info.objectName);
        // Toolbar buttons would drop the "..." of "排序...".
        action->setIconText(info.caption);
        // Toolbar and pop-up menu triggers go through the registry rather than calling the page,
        // so they follow the same path as the registry's own triggers.
        connect(action, &QAction::triggered, this, [this, id = info.id] { m_commands.trigger(id); });
        m_actions[c] = action;
    }
}

void DetailArea::buildNavigation() {
    m_navigation = new QListWidget(this);
    m_navigation->setObjectName(QStringLiteral("detailNavigation"));
    m_navigation->setIconSize(QSize(20, 20));
    m_navigation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_navigation->setSelectionMode(QAbstractItemView::SingleSelection);
    m_navigation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row i of the list is tab i; both change handlers pass a row or index straight to chooseTab
    // on that basis.
    for (int i = 0; i < DetailTab::Count; ++i) {
        auto* entry = new QListWidgetItem(style()->standardIcon(navigationIcons().at(i)),
                                          DetailTab::at(i).navigationCaption, m_navigation);
        entry->setSizeHint(QSize(0, 28));
    }
    m_navigation->setFixedWidth(104);
    // The guard skips the tab already shown; chooseTab blocks both widgets while it syncs them, so
    // the other widget's change cannot loop back here.
    connect(m_navigation, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != m_tab)
            chooseTab(row);
    });
}

// One page per tab, in the order of DetailTab.
void DetailArea::buildTabs() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("detailTabs"));
    m_tabs->setDocumentMode(true);
    // Each page is handed its DetailTab entry by reference.
    const auto tab = [](DetailTab::Index index) -> const DetailTab& { return DetailTab::at(index); };

    // addPage asserts that pages arrive in tab-index order, so this sequence must follow
    // DetailTab.
    addPage(std::make_unique<RecordDetailPage>(
        m_data, tab(DetailTab::Accessories),
        RecordDetailPage::Settings{QStringLiteral("请先选择要增加配件信息的设备！"),
                                   QStringLiteral("此表为空，没有配件信息记录需要修改！"),
                                   questionOn(QStringLiteral("真的要删除配件名称为 "),
                                              QStringLiteral("F_name"), QStringLiteral(" 配件记录吗？")),
                                   [](DataModule& dataModule, DetailGridPage& list, qint64 mainId,
                                      const QString& summary, QWidget* parent, EditMode mode) {
                                       // The form is local to the opener and ends when showForm
                                       // returns.
                                       TfrmSETrecEdit form(dataModule, &list, mainId, summary, parent);
                                       // The part picker opens the parts dialog for the typed
                                       // code, parented to the form.
                                       form.setPartPicker([&dataModule, &form](const QString& code) {
                                           return TDlgGoodXz::choosePart(dataModule, code, &form);
                                       });
                                       form.showForm(mode);
                                   }},
        *this, m_tabs));
    addPage(std::make_unique<PictureDetailPage>(m_data, tab(DetailTab::Pictures), *this, m_tabs));
    addPage(std::make_unique<RecordDetailPage>(
        m_data, tab(DetailTab::Documents),
        RecordDetailPage::Settings{QStringLiteral("请先选择要增加文档信息的设备！"),
                                   QStringLiteral("此表为空，没有文档信息记录需要修改！"),
                                   [](const RecordSet& records) {
                                       // The document question formats F_FileDate through
                                       // DateText::display instead of using the raw field, which
                                       // is why questionOn is not used here.
                                       return QStringLiteral("真的要删除当前") +
                                              DateText::display(records.value(QStringLiteral("F_FileDate"))) +
                                              QStringLiteral("日的文档记录吗？");
                                   },
                                   RecordDetailPage::opener<TfrmFileRecEdit>()},
        *this, m_tabs));
    // The remarks page takes no settings and no reference to the area.
    addPage(std::make_unique<RemarksDetailPage>(m_data, tab(DetailTab::Remarks), m_tabs));
    // Changes and accidents have no group deletion (std::nullopt and an empty detail table name),
    // while maintenance and repairs name their kind and detail table.
    addPage(std::make_unique<EventDetailPage>(
        m_data, tab(DetailTab::Changes),
        EventDetailPage::Settings{EventKind::Id::Change, QStringLiteral("请先选择要增加变更记录的设备信息！"),
                                  QStringLiteral("此表为空，没有设备变更记录需要修改！"),
                                  questionOn(QStringLiteral("真的要删除变更项目名称为 "),
                                             QStringLiteral("F_BGitem"), QStringLiteral(" 变更记录吗？")),
                                  std::nullopt, QString(), true, true},
        *this, m_tabs));
    addPage(std::make_unique<EventDetailPage>(
        m_data, tab(DetailTab::Maintenance),
        EventDetailPage::Settings{
            EventKind::Id::Maintenance, QStringLiteral("请先选择要增加设备保养记录的设备信息！"),
            QStringLiteral("此表为空，没有设备保养记录需要修改！"),
            questionOn(QStringLiteral("真的要删除保养名称为 "), QStringLiteral("F_name"),
                       QStringLiteral(" 保养记录吗？")),
            EventGroupDeletion::Kind::Maintenance, QStringLiteral("T_BYdetail"), false, false},
        *this, m_tabs));
    addPage(std::make_unique<EventDetailPage>(
        m_data, tab(DetailTab::Repairs),
        EventDetailPage::Settings{
            EventKind::Id::Repair, QStringLiteral("请先选择要增加设备维修记录的设备信息！"),
            QStringLiteral("此表为空，没有设备维修记录需要修改！"),
            questionOn(QStringLiteral("真的要删除维修类型为 "), QStringLiteral("F_WXtype"),
                       QStringLiteral(" 维修记录吗？")),
            EventGroupDeletion::Kind::Repair, QStringLiteral("T_WXdetail"), false, true},
        *this, m_tabs));
    addPage(std::make_unique<EventDetailPage>(
        m_data, tab(DetailTab::Accidents),
        EventDetailPage::Settings{EventKind::Id::Accident,
                                  QStringLiteral("请先选择要增加设备事故记录的设备信息！"),
                                  QStringLiteral("此表为空，没有设备事故记录需要修改！"),
                                  questionOn(QStringLiteral("真的要删除事故性质为 "),
                                             QStringLiteral("F_SGtype"), QStringLiteral(" 事故记录吗？")),
                                  std::nullopt, QString(), false, true},
        *this, m_tabs));

    // Same guard as the navigation list: reselecting the shown tab does nothing.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != m_tab)
            chooseTab(index);
    });
}

void DetailArea::addPage(std::unique_ptr<DetailPage> page) {
    const int index = page->tab().index;
    // The page's index must equal the number of tabs already added, so m_pages[index], the tab
    // position and the navigation row all agree.
    Q_ASSERT(index == m_tabs->count());
    QAbstractScrollArea* view = page->view();
    // The view's context menu requests go to showPopup, which chooses between the detail menu and
    // the equipment menu per page.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { showPopup(view->viewport(), pos); });
    // A double click runs Modify through the registry, so rights and the page's offers still
    // apply.
    connect(page.get(), &DetailPage::modifyRequested, this,
            [this] { m_commands.trigger(CommandId::DetailModify); });
    connect(page.get(), &DetailPage::equipmentFocusRequested, this, &DetailArea::equipmentFocusRequested);
    // updateApprovalButton also calls updateActions, so a change of offers refreshes every action.
    connect(page.get(), &DetailPage::offersChanged, this, &DetailArea::updateApprovalButton);
    m_tabs->addTab(page->widget(), page->tab().caption);
    // m_pages owns the page objects; their widgets belong to the tab widget.
    m_pages[index] = std::move(page);
}

void DetailArea::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("detailToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Fields and SaveGrid are left off the toolbar and appear only in the pop-up menu.
    for (Command c : {Command::Add, Command::Modify, Command::Remove, Command::Rename, Command::Sort,
                      Command::Export, Command::Approve})
        m_toolBar->addAction(action(c));
}

void DetailArea::buildPopupMenu() {
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("detailPopupMenu"));
    // Edit commands come first, then a separator, then the grid commands; Approve appears only on
    // the toolbar.
    for (Command c : {Command::Add, Command::Modify, Command::Remove, Command::Rename})
        m_popup->addAction(action(c));
    m_popup->addSeparator();
    for (Command c : {Command::Sort, Command::Export, Command::Fields, Command::SaveGrid})
        m_popup->addAction(action(c));
}

void DetailArea::setEventGridMenu(QMenu* menu) {
    m_eventMenu = menu;
}

void DetailArea::showPopup(QWidget* widget, const QPoint& pos) {
    // Event pages use the menu given to setEventGridMenu; until it is set, the menu is null and no
    // menu opens.
    QMenu* menu = shownPage().carriesEquipmentMenu() ? m_eventMenu : m_popup;
    if (menu)
        menu->popup(widget->mapToGlobal(pos));
}

void DetailArea::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing loads layouts, because loadLayouts sets the flag; an earlier direct
    // call also prevents this load.
    if (!m_layoutsLoaded)
        loadLayouts();
}

void DetailArea::loadLayouts() {
    m_layoutsLoaded = true;
    for (const std::unique_ptr<DetailPage>& page : m_pages) {
        // Pages without a grid have no layout to load.
        if (DetailGridPage* grid = page->gridPage())
            grid->loadLayout(m_data.services(), m_data.session());
    }
}

void DetailArea::setCurrentItem(qint64 mainId, const QVariantMap& item) {
    m_item = item;
    // An empty item gives a null link key, so the pages read no item's rows.
    m_linkKey = item.isEmpty() ? QVariant() : QVariant(mainId);
    // Every list is marked stale, but only the shown one is read now; the others are read when
    // chooseTab reaches them through ensureLoaded.
    m_stale.fill(true);
    // Every page receives the item before the shown one reads its list.
    for (const std::unique_ptr<DetailPage>& page : m_pages)
        page->showItem(item);
    ensureLoaded(m_tab);
}

QString DetailArea::itemSummary() const {
    return ItemSummary::text(m_item);
}

void DetailArea::chooseTab(int index) {
    // An out-of-range index falls back to the accessories tab.
    if (index < 0 || index >= DetailTab::Count)
        index = DetailTab::Accessories;
    m_tab = index;
    {
        // The blockers live only in this block, so signals resume before the list is read.
        const QSignalBlocker navigationBlocker(m_navigation);
        const QSignalBlocker tabsBlocker(m_tabs);
        m_navigation->setCurrentRow(index);
        m_tabs->setCurrentIndex(index);
    }
    const bool superUser = m_data.session().isSuperUser();
    for (const CommandInfo& info : commandInfos()) {
        // A super user sees every one of these commands; otherwise the right's integer value, as
        // decimal text, is checked against the services.
        if (info.rightReadAtEachTab)
            m_commands.setVisible(info.id, superUser || m_data.services().hasRight(
                                                            QString::number(static_cast<int>(info.right))));
    }
    m_toolBar->setVisible(shownPage().showsToolBar());
    // Pages that read at each showing reload even when their list is not stale.
    if (shownPage().readsAtEachShowing())
        readList(index);
    else
        ensureLoaded(index);
    // The new page's approval state and offers set the button and the actions.
    updateApprovalButton();
}

void DetailArea::ensureLoaded(int tab) {
    if (m_stale[tab])
        readList(tab);
}

void DetailArea::readList(int tab) {
    // The tab is marked fresh before the page reads, so it is not read again until the item
    // changes, unless its page reads at each showing.
    m_stale[tab] = false;
    m_pages[tab]->read(m_linkKey);
}

void DetailArea::updateActions() {
    for (int c = 0; c < CommandCount; ++c) {
        const auto command = static_cast<Command>(c);
        // An action shows only when the registry allows its command and the shown page offers it.
        m_actions[c]->setVisible(m_commands.isVisible(commandInfos().at(c).id) &&
                                 shownPage().offers(command));
    }
}

void DetailArea::updateApprovalButton() {
    // The same button approves or revokes: an approved record shows the cancel caption and icon.
    const bool approved = shownPage().isApproved();
    QAction* approve = action(Command::Approve);
    const QString caption = approved ? QStringLiteral("撤消") : QStringLiteral("批准");
    approve->setText(caption);
    approve->setIconText(caption);
    approve->setIcon(
        style()->standardIcon(approved ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
    updateActions();
}

void DetailArea::runWhenOffered(Command command) {
    // A command bound in the registry still does nothing while the shown page does not offer it.
    if (!shownPage().offers(command))
        return;
    switch (command) {
    case Command::Add:
        add();
        break;
    case Command::Modify:
        modify();
        break;
    case Command::Remove:
        remove();
        break;
    case Command::Rename:
        rename();
        break;
    case Command::Sort:
        sort();
        break;
    case Command::Fields:
        chooseFields();
        break;
    case Command::SaveGrid:
        saveLayout();
        break;
    case Command::Export:
        exportGrid();
        break;
    case Command::Approve:
        toggleApproval();
        break;
    }
}

void DetailArea::add() {
    shownPage().add();
}

void DetailArea::modify() {
    shownPage().modify();
}

void DetailArea::remove() {
    shownPage().remove();
}

void DetailArea::rename() {
    shownPage().rename();
}

void DetailArea::toggleApproval() {
    shownPage().toggleApproval();
}

void DetailArea::sort() {
    // The sort is applied only when the dialog returns a text.
    if (DetailGridPage* grid = shownPage().gridPage())
        if (const std::optional<QString> text = TfrmRowArrangeGl::OpenSortDialog(*grid->grid()))
            grid->applySort(*text);
}

void DetailArea::chooseFields() {
    if (DetailGridPage* grid = shownPage().gridPage())
        TFrmDispFieldXZ::ChooseGridFields(*grid->grid());
}

void DetailArea::saveLayout() {
    DetailGridPage* grid = shownPage().gridPage();
    // Saving asks for confirmation first.
    if (grid && m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        grid->saveLayout(m_data.services());
}

void DetailArea::exportGrid() {
    DetailGridPage* grid = shownPage().gridPage();
    if (!grid)
        return;
    GridExporter exporter(m_data.messages(), this);
    // The hook lets the owner set up the exporter before the export runs.
    if (configureExport)
        configureExport(exporter);
    // The sheet is named after the shown tab.
    exporter.exportGrid(*grid->model(), grid->grid()->columns(), grid->tab().sheetName, true);
}

PartsUsedList* DetailArea::partsUsed(int tab) {
    // A tab outside the range gives null, as do pages whose records use no parts.
    return tab >= 0 && tab < DetailTab::Count ? m_pages[tab]->partsUsed() : nullptr;
}

bool DetailArea::holdParts(int tab, bool adding) {
    PartsUsedList* parts = partsUsed(tab);
    if (!parts)
        return false;
    if (adding)
        return parts->holdNewRecord();
    // For editing, the parts held are those of the tab's current record, keyed by its F_mainID;
    // this relies on a page with a parts list also having a grid.
    return parts->holdRecord(m_pages[tab]->gridPage()->records().value(QStringLiteral("F_mainID")));
}

bool DetailArea::followParts(int tab) {
    PartsUsedList* parts = partsUsed(tab);
    // Without a parts list there is nothing to follow, and the call answers false.
    return parts && parts->follow();
}
