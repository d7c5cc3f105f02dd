/*
 * Builds and runs the main window: a search bar over a horizontal splitter holding the navigation
 * pane and, to its right, the equipment browser above the detail area. Every menu item, toolbar
 * button, grid-menu entry and command key goes through the CommandRegistry, which holds each
 * command's caption, right and visibility. Actions follow visibilityChanged, and whole menus are
 * hidden when nothing in them is shown. refreshList turns the search bar and navigation state into
 * the browser's filter, and the browser's current item drives the detail area. Work that needs the
 * session is put off until the window is first shown, and an application-wide event filter turns
 * key presses into commands.
 */
#include "main/TFrmMain.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "app/Product.h"
#include "common/DataGrid.h"
#include "common/DatabaseConnectionDialog.h"
#include "common/FormPlacement.h"
#include "db/DatabaseQuickCheck.h"
#include "db/DatabaseUseLock.h"
#include "equipment/TDLGsetCX.h"
#include "equipment/TfrmZDYset.h"
#include "main/DetailArea.h"
#include "main/EquipmentBrowser.h"
#include "main/EquipmentCommands.h"
#include "main/EquipmentSearchBar.h"
#include "main/EventCommands.h"
#include "main/NavigationPane.h"
#include "main/StatisticsCommands.h"
#include "maintenance/TFrmDataBack.h"
#include "maintenance/TFrmDataClear.h"
#include "maintenance/TFrmUserInfo.h"
#include "operators/RightsCatalogue.h"
#include "operators/TfrmModPass.h"
#include "operators/TfrmOperGl.h"
#include "operators/TfrmOperLogin.h"
#include "operators/TfrmRZlistGL.h"
#include "parts/TfrmGoodSet.h"
#include "report/EquipmentReportCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace {

// The top-level menus in menu-bar order. The same names serve as command groups and as the keys of
// m_menus.
const QStringList& topMenus() {
    static const QStringList groups{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("输出"),
                                    QStringLiteral("统计"), QStringLiteral("数据"), QStringLiteral("视图"),
                                    QStringLiteral("工具"), QStringLiteral("帮助")};
    return groups;
}

// Whether typing goes to the control: Delete there deletes a character, never an item.
bool isTextInput(QObject* target) {
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(target))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<QTextEdit*>(target))
        return !edit->isReadOnly();
    // Spin boxes count as typing whether or not they are read only.
    return qobject_cast<QAbstractSpinBox*>(target) != nullptr;
}

} // namespace

TFrmMain::TFrmMain(DataModule& dataModule, QWidget* parent)
    : QMainWindow(parent), m_data(dataModule), m_commands(this) {
    // A first title only; runFirstShowing replaces it with title and version.
    setWindowTitle(Product::applicationTitle());
    resize(1280, 800);
    // The central area comes first because registerCommands hands m_navigation and m_browser to
    // the command objects. Menus and toolbar come after registration because commandAction looks
    // each command up and uses it directly.
    buildCentralArea();
    registerCommands();
    buildMenus();
    buildToolBar();
    // The grid menu is built before the detail area because buildDetailArea passes m_gridMenu on
    // to it.
    buildGridMenu();
    buildDetailArea();
    buildStatusBar();
    connect(&m_commands, &CommandRegistry::visibilityChanged, this, &TFrmMain::updateMenuVisibility);
    // Called once by hand because visibilityChanged reports only later changes.
    updateMenuVisibility();

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &TFrmMain::updateClock);
    m_clock->start(1000);
    updateClock();
    // The filter is installed on the application so key presses reach it from any widget. The
    // destructor removes it again.
    qApp->installEventFilter(this);
    FormPlacement::place(this, FormPlacement::Screen);
    // The use lock is taken only for a local database file opened for writing; a server or
    // read-only database gets none. The unique_ptr releases it with the window.
    if (!m_data.db().isServer() && !m_data.db().isReadOnly())
        m_useLock = std::make_unique<DatabaseUseLock>(m_data.db().filePath());
}

TFrmMain::~TFrmMain() {
    qApp->removeEventFilter(this);
}

void TFrmMain::registerCommands() {
    // Registers with this window as the actions' receiver, so they end with the window.
    auto add = [this](CommandId id, RightCode right, const QString& text, const QString& menu,
                      std::function<void()> action) {
        m_commands.add(id, right, text, menu, this, std::move(action));
    };
    const QString file = QStringLiteral("文件");
    add(CommandId::CompanyInfo, RightCode::CompanyInfo, QStringLiteral("公司信息"), file, [this] {
        TFrmUserInfo window(m_data, this);
        window.exec();
    });
    add(CommandId::ChangePassword, RightCode::ChangePassword, QStringLiteral("更改密码"), file, [this] {
        TfrmModPass dialog(m_data, this);
        dialog.exec();
    });
    add(CommandId::OperatorRights, RightCode::OperatorRights, QStringLiteral("用户权限"), file, [this] {
        TfrmOperGl window(m_data, this);
        window.exec();
    });
    add(CommandId::WorkLog, RightCode::WorkLog, QStringLiteral("工作日志"), file, [this] {
        {
            TfrmRZlistGL window(m_data, this);
            window.setWindowState(Qt::WindowMaximized);
            window.exec();
        }
        m_data.services().writeLog(QStringLiteral("操作员日志管理！"));
    });
    add(CommandId::BasicSettings, RightCode::BasicSettings, QStringLiteral("基础设置"), file, [this] {
        TfrmZDYset window(m_data, this);
        // While the settings window is open, each settingsChanged reloads the browser layout and
        // the detail layouts. The connection ends when the window is destroyed.
        connect(&window, &TfrmZDYset::settingsChanged, this, [this] {
            m_browser->loadLayout();
            m_detailArea->loadLayouts();
        });
        window.exec();
    });
    add(CommandId::ChangeOperator, RightCode::None, QStringLiteral("重新登录"), file,
        [this] { changeOperator(false); });
    add(CommandId::Exit, RightCode::None, QStringLiteral("退出系统"), file, [this] { close(); });
    const QString data = QStringLiteral("数据");
    add(CommandId::DataCleanup, RightCode::DataCleanup, QStringLiteral("系统数据清理"), data, [this] {
        TFrmDataClear window(m_data, this);
        // After a cleanup the trees, layout and value list are loaded again and the list is
        // rebuilt.
        connect(&window, &TFrmDataClear::cleared, this, &TFrmMain::reloadData);
        window.exec();
    });
    add(CommandId::BackupRestore, RightCode::BackupRestore, QStringLiteral("数据备份恢复"), data,
        [this] { openBackupWindow(); });
    add(CommandId::CompactDatabase, RightCode::CompactDatabase, QStringLiteral("压缩修复数据"), data,
        [this] { compactDatabase(); });
    add(CommandId::NetworkDatabase, RightCode::NetworkDatabase, QStringLiteral("连接网络数据"), data,
        [this] { chooseNetworkDatabase(); });
    const QString tools = QStringLiteral("工具");
    add(CommandId::Calculator, RightCode::None, QStringLiteral("计算器"), tools,
        [this] { startProgram(Platform::findCalculator(), QStringLiteral("系统中没有找到计算器程序！")); });
    add(CommandId::Notepad, RightCode::None, QStringLiteral("笔记本"), tools,
        [this] { startProgram(Platform::findTextEditor(), QStringLiteral("系统中没有找到文本编辑程序！")); });
    const QString help = QStringLiteral("帮助");
    add(CommandId::HelpFile, RightCode::None, QStringLiteral("帮助文件"), help,
        [this] { openHelpFile(QStringLiteral("index.html")); });
    add(CommandId::Faq, RightCode::None, QStringLiteral("常见问题"), help,
        [this] { openHelpFile(QStringLiteral("faq.html")); });
    add(CommandId::Readme, RightCode::None, QStringLiteral("自述文件"), help,
        [this] { openHelpFile(QStringLiteral("readme.txt")); });
    add(CommandId::WhatsNew, RightCode::None, QStringLiteral("最新功能"), help,
        [this] { openHelpFile(QStringLiteral("whatisnew.txt")); });
    add(CommandId::About, RightCode::None, QStringLiteral("关于我们"), help, [this] { showAbout(); });

    add(CommandId::Parts, RightCode::Parts, QStringLiteral("设备配件"), QStringLiteral("编辑"),
        [this] { TfrmGoodSet::open(m_data, this); });

    // These objects add their own commands to the same registry and are parented to the window.
    // Only the pointers used later are kept.
    m_navigation->registerCommands(m_commands);
    m_equipmentCommands = new EquipmentCommands(m_data, m_commands, *m_browser, this);
    new EquipmentReportCommands(m_data, m_commands, *m_browser, this);
    m_eventCommands = new EventCommands(m_data, m_commands, this);
    new StatisticsCommands(m_data, m_commands, this);
}

void TFrmMain::buildCentralArea() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_searchBar = new EquipmentSearchBar(central);
    layout->addWidget(m_searchBar);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_navigation = new NavigationPane(m_data, m_splitter);
    auto* work = new QSplitter(Qt::Vertical, m_splitter);
    m_browser = new EquipmentBrowser(m_data, work);
    m_detailArea = new DetailArea(m_data, m_commands, work);
    m_detailArea->setObjectName(QStringLiteral("detailArea"));
    work->addWidget(m_browser);
    work->addWidget(m_detailArea);
    // Extra height is shared 3:2 between the equipment browser and the detail area.
    work->setStretchFactor(0, 3);
    work->setStretchFactor(1, 2);
    m_splitter->addWidget(m_navigation);
    m_splitter->addWidget(work);
    // Only the work area stretches, so the navigation pane keeps its width (170 of the initial
    // 1280) when the window is resized.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({170, 1110});
    layout->addWidget(m_splitter, 1);
    setCentralWidget(central);

    connect(m_searchBar, &EquipmentSearchBar::navigationToggleClicked, this,
            [this] { setNavigationShown(!m_navigation->isVisible()); });
    connect(m_searchBar, &EquipmentSearchBar::searchRequested, this, &TFrmMain::refreshList);
    connect(m_searchBar, &EquipmentSearchBar::advancedClicked, this, &TFrmMain::setAdvancedQuery);
    connect(m_navigation, &NavigationPane::refreshRequested, this, &TFrmMain::refreshList);
    connect(m_browser, &EquipmentBrowser::rowDoubleClicked, this,
            [this] { m_commands.trigger(CommandId::Edit); });
}

QAction* TFrmMain::commandAction(CommandId id, QObject* owner) {
    // The command is used without a null check, so every id passed here must already be
    // registered.
    const CommandRegistry::Command* command = m_commands.find(id);
    auto* action = new QAction(command->caption, owner);
    // The action keeps its command id as data, so code holding only the action can tell which
    // command it runs.
    action->setData(static_cast<int>(id));
    action->setVisible(command->visible);
    connect(action, &QAction::triggered, this, [this, id] { m_commands.trigger(id); });
    // Each action listens to every visibility change and reacts only to its own id. The action is
    // the connection's context, so the connection ends when the action is destroyed.
    connect(&m_commands, &CommandRegistry::visibilityChanged, action,
            [action, id](CommandId changed, bool shown) {
                if (changed == id)
                    action->setVisible(shown);
            });
    return action;
}

void TFrmMain::addCommandActions(QMenu* menu, std::initializer_list<CommandId> ids) {
    for (CommandId id : ids)
        menu->addAction(commandAction(id, menu));
}

QAction* TFrmMain::addToggle(QMenu* menu, const QString& text, void (TFrmMain::*slot)(bool)) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    // All three toggles start checked because the toolbar, navigation pane and status bar start
    // shown.
    action->setChecked(true);
    connect(action, &QAction::toggled, this, slot);
    // Keyed by caption; the setTo…Shown methods look their toggle up by the same caption.
    m_toggles.insert(text, action);
    return action;
}

void TFrmMain::buildMenus() {
    for (const QString& g : topMenus())
        m_menus.insert(g, menuBar()->addMenu(g));
    QMenu* file = m_menus[QStringLiteral("文件")];
    addCommandActions(file, {CommandId::CompanyInfo, CommandId::ChangePassword, CommandId::OperatorRights,
                             CommandId::WorkLog});
    file->addSeparator();
    addCommandActions(file, {CommandId::CodeLists, CommandId::EquipmentTypes, CommandId::Departments,
                             CommandId::BasicSettings});
    file->addSeparator();
    addCommandActions(file, {CommandId::ChangeOperator, CommandId::Exit});

    QMenu* edit = m_menus[QStringLiteral("编辑")];
    addCommandActions(edit, {CommandId::Add, CommandId::Copy, CommandId::Edit, CommandId::Delete});
    edit->addSeparator();
    addCommandActions(edit, {CommandId::Parts});
    edit->addSeparator();
    for (CommandId id : EventCommands::ids())
        edit->addAction(commandAction(id, edit));
    edit->addSeparator();
    addCommandActions(edit, {CommandId::Sort, CommandId::ChooseFields, CommandId::SaveGrid});

    QMenu* output = m_menus[QStringLiteral("输出")];
    addCommandActions(output, {CommandId::Export, CommandId::ReportManager});
    output->addSeparator();
    addCommandActions(output, {CommandId::EquipmentListReport, CommandId::EquipmentLabels,
                               CommandId::DepartmentReport, CommandId::TypeReport, CommandId::AssetCard});
    output->addSeparator();
    addCommandActions(output, {CommandId::RepairSheet, CommandId::TransferSheet, CommandId::AcceptanceSheet,
                               CommandId::StockInSheet});

    QMenu* statistics = m_menus[QStringLiteral("统计")];
    addCommandActions(statistics, {CommandId::Statistics});
    statistics->addSeparator();
    addCommandActions(statistics, {CommandId::ChangeStatistics, CommandId::MaintenanceStatistics,
                                   CommandId::RepairStatistics, CommandId::AccidentStatistics});
    statistics->addSeparator();
    addCommandActions(statistics, {CommandId::PartsMovementStatistics});
    // This entry's caption differs from the registered one, but its visibility still follows the
    // command.
    QAction* stock = commandAction(CommandId::PartsStockStatistics, statistics);
    stock->setText(QStringLiteral("设备配件库存统计"));
    statistics->addAction(stock);

    QMenu* dataMenu = m_menus[QStringLiteral("数据")];
    addCommandActions(dataMenu, {CommandId::ImportEquipment, CommandId::ClearEmptyRows,
                                 CommandId::DataCleanup, CommandId::BackupRestore});
    dataMenu->addSeparator();
    addCommandActions(dataMenu, {CommandId::CompactDatabase, CommandId::NetworkDatabase});

    // The 视图 menu holds only toggles, which no right governs.
    QMenu* view = m_menus[QStringLiteral("视图")];
    addToggle(view, QStringLiteral("工具栏"), &TFrmMain::setToolBarShown);
    addToggle(view, QStringLiteral("导航树"), &TFrmMain::setNavigationShown);
    addToggle(view, QStringLiteral("状态栏"), &TFrmMain::setStatusBarShown);

    addCommandActions(m_menus[QStringLiteral("工具")], {CommandId::Calculator, CommandId::Notepad});

    QMenu* help = m_menus[QStringLiteral("帮助")];
    addCommandActions(help, {CommandId::HelpFile, CommandId::Faq});
    help->addSeparator();
    addCommandActions(help, {CommandId::Readme, CommandId::WhatsNew});
    help->addSeparator();
    addCommandActions(help, {CommandId::About});
}

void TFrmMain::buildToolBar() {
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    QAction* relogin =
        m_toolBar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("重新登录"));
    // The toolbar's relogin rebuilds the list afterwards, unlike the menu command.
    connect(relogin, &QAction::triggered, this, [this] { changeOperator(true); });
    m_toolBar->addSeparator();
    const QList<QPair<CommandId, QStyle::StandardPixmap>> buttons{
        {CommandId::Add, QStyle::SP_FileIcon},
        {CommandId::Copy, QStyle::SP_FileDialogNewFolder},
        {CommandId::Edit, QStyle::SP_FileDialogDetailedView},
        {CommandId::Delete, QStyle::SP_TrashIcon}};
    for (const auto& [id, icon] : buttons) {
        QAction* action = commandAction(id, m_toolBar);
        action->setIcon(style()->standardIcon(icon));
        m_toolBar->addAction(action);
    }
    m_toolBar->addSeparator();
    QAction* parts = commandAction(CommandId::Parts, m_toolBar);
    parts->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    m_toolBar->addAction(parts);
    m_toolBar->addSeparator();
    for (CommandId id : EventCommands::ids()) {
        QAction* action = commandAction(id, m_toolBar);
        action->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
        m_toolBar->addAction(action);
    }
    m_toolBar->addSeparator();
    QAction* closeAction =
        m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    // Closing goes through closeEvent, which asks the exit question.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
}

void TFrmMain::buildGridMenu() {
    m_gridMenu = new QMenu(this);
    addCommandActions(m_gridMenu, {CommandId::Add, CommandId::Edit, CommandId::Delete});
    m_gridMenu->addSeparator();
    addCommandActions(m_gridMenu, {CommandId::Sort, CommandId::Export, CommandId::ChooseFields,
                                   CommandId::SaveGrid, CommandId::ChangeType, CommandId::ChangeDepartment});
    QTableView* view = m_browser->grid()->view();
    // A custom menu on the equipment grid. The requested position is in viewport coordinates,
    // hence the mapping through the viewport.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { m_gridMenu->popup(view->viewport()->mapToGlobal(pos)); });
}

void TFrmMain::buildDetailArea() {
    // The same grid menu is handed to the detail area for its event grids.
    m_detailArea->setEventGridMenu(m_gridMenu);
    connect(m_browser, &EquipmentBrowser::currentItemChanged, m_detailArea,
            [this](qint64 mainId) { m_detailArea->setCurrentItem(mainId, m_browser->currentRecord()); });
    connect(m_detailArea, &DetailArea::equipmentFocusRequested, this,
            [this] { m_browser->grid()->view()->setFocus(); });
}

void TFrmMain::buildStatusBar() {
    // Four fixed panels: 0 and 2 hold captions, 1 the operator name and 3 the clock. The banner
    // becomes index 4 and takes the remaining width through stretch 1.
    const QList<QPair<QString, int>> panels{{QStringLiteral(" 当前用户"), 60},
                                            {QString(), 80},
                                            {QStringLiteral(" 当前日期时间"), 100},
                                            {QString(), 140}};
    for (const auto& [text, width] : panels) {
        auto* label = new QLabel(text, this);
        label->setMinimumWidth(width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(label);
        m_panels.append(label);
    }
    auto* banner = new QLabel(Product::statusBanner(), this);
    banner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    banner->setFrameShape(QFrame::Panel);
    banner->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(banner, 1);
    m_panels.append(banner);
}

void TFrmMain::showOperator(const QString& name) {
    // Panel 1. The leading space matches the captions' padding.
    m_panels[1]->setText(QLatin1Char(' ') + name);
}

void TFrmMain::updateClock() {
    m_panels[3]->setText(QLatin1Char(' ') +
                         m_data.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

QString TFrmMain::statusPanelText(int panel) const {
    // An index outside the panels gives an empty string; for example -1 or 5.
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void TFrmMain::updateMenuVisibility() {
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        bool any = false;
        // Separators are skipped, so a menu holding only separators counts as empty.
        for (const QAction* action : it.value()->actions())
            any = any || (!action->isSeparator() && action->isVisible());
        // A menu whose name is a rights group also needs that group visible; any other menu
        // depends only on its actions. For example, 视图 always has visible toggles and is shown
        // unless its name is a hidden group.
        const bool governed =
            !RightsCatalogue::groups().contains(it.key()) || m_commands.isGroupVisible(it.key());
        it.value()->menuAction()->setVisible(any && governed);
    }
}

void TFrmMain::refreshList() {
    // Every ordinary refresh leaves advanced-query mode: the button is released and this filter
    // replaces the advanced statement.
    if (m_searchBar->isAdvancedDown())
        m_searchBar->setAdvancedDown(false);
    EquipmentFilter filter;
    // The operator's department is put into every filter.
    filter.operatorDept = m_data.session().operatorDept;
    filter.searchField = m_searchBar->field();
    filter.searchValue = m_searchBar->value();
    filter.typePath = m_navigation->typePath();
    filter.deptPath = m_navigation->departmentPath();
    filter.includeRetired = m_searchBar->includeRetired();
    filter.listType = m_navigation->listType();
    filter.listValue = m_navigation->listValue();
    m_browser->setFilter(filter);
}

void TFrmMain::setAdvancedQuery(bool down) {
    if (!down) {
        m_searchBar->setAdvancedDown(false);
        refreshList();
        return;
    }
    SqlStatement statement;
    // When askAdvancedQuery is set it supplies the statement instead of the dialog.
    if (askAdvancedQuery) {
        statement = askAdvancedQuery();
    } else {
        TDLGsetCX dialog(m_data, this);
        statement = dialog.buildEquipmentQuery();
    }
    // An empty statement means nothing was chosen: the button goes back up and the list is left as
    // it was.
    if (statement.isEmpty()) {
        m_searchBar->setAdvancedDown(false);
        return;
    }
    m_searchBar->setAdvancedDown(true);
    m_browser->setStatement(statement);
}

void TFrmMain::setToolBarShown(bool shown) {
    m_toolBar->setVisible(shown);
    // setChecked emits toggled only when the state changes. Called from the toggle itself, the
    // state already matches. Called from the search-bar button, one round trip ends with no
    // change, so there is no loop.
    m_toggles[QStringLiteral("工具栏")]->setChecked(shown);
}

void TFrmMain::setNavigationShown(bool shown) {
    m_navigation->setVisible(shown);
    m_toggles[QStringLiteral("导航树")]->setChecked(shown);
}

void TFrmMain::setStatusBarShown(bool shown) {
    statusBar()->setVisible(shown);
    m_toggles[QStringLiteral("状态栏")]->setChecked(shown);
}

void TFrmMain::compactDatabase() {
    if (m_data.backup().compact())
        m_data.messages().inform(QStringLiteral("压缩数据库成功！"));
    else
        m_data.messages().error(QStringLiteral("压缩数据库失败！"));
}

void TFrmMain::chooseNetworkDatabase() {
    // The choice takes effect at the next start.
    DatabaseConnectionDialog dialog(
        m_data, m_data.usesServer() ? m_data.folder().defaultDataFolder() : m_data.databaseFolder(),
        QString(), this);
    // When prepareDatabaseDialog is set it runs instead of exec, and the choice is read whatever
    // it did.
    if (prepareDatabaseDialog)
        prepareDatabaseDialog(dialog);
    else if (dialog.exec() != QDialog::Accepted)
        return;
    const DatabaseConnectionDialog::Choice choice = dialog.choice();
    // A server was tried and remembered by the dialog.
    if (choice != DatabaseConnectionDialog::Connect && choice != DatabaseConnectionDialog::Create)
        return;
    const QString folder = dialog.folder();
    if (folder.isEmpty())
        return;
    // A network path is refused with a warning and nothing is remembered.
    if (Platform::isNetworkPath(folder)) {
        m_data.messages().warn(DataModule::networkShareText());
        return;
    }
    QString error;
    // Create first makes the database in the folder; on failure the error text is shown and the
    // folder is not remembered. Connect only remembers the folder.
    if (choice == DatabaseConnectionDialog::Create && !m_data.createDatabaseIn(folder, &error)) {
        m_data.messages().error(QStringLiteral("新建数据库失败：") + error);
        return;
    }
    m_data.rememberDatabaseFolder(folder);
}

void TFrmMain::openBackupWindow() {
    TFrmDataBack window(m_data, this);
    // Replacing the database from the backup window reloads everything that was read from it.
    connect(&window, &TFrmDataBack::databaseReplaced, this, &TFrmMain::reloadData);
    // When prepareBackupWindow is set it runs instead of exec.
    if (prepareBackupWindow)
        prepareBackupWindow(window);
    else
        window.exec();
}

void TFrmMain::reloadData() {
    // The order matters: trees, then layout, then the value list, which emits one refresh with
    // "全部" current, then refreshList with the whole current filter.
    m_navigation->loadTrees();
    m_browser->loadLayout();
    m_navigation->fillValueList();
    refreshList();
}

void TFrmMain::changeOperator(bool refreshAfter) {
    // The callback puts the new operator's name in the status bar. On success the browser layout
    // and the menus follow the new operator's rights.
    const bool changed = TfrmOperLogin::showLogin(
        m_data, LoginAttempts::Mode::ChangeOperator, m_commands,
        [this](const QString& name) { showOperator(name); }, this);
    if (changed) {
        m_browser->loadLayout();
        updateMenuVisibility();
    }
    if (refreshAfter)
        refreshList();
}

void TFrmMain::startProgram(const QString& program, const QString& missingText) {
    // An empty program path and a failed start both show the same message.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        m_data.messages().inform(missingText);
}

void TFrmMain::openHelpFile(const QString& fileName) {
    const QString path = QDir(m_data.folder().helpFolder()).filePath(fileName);
    // A missing file and a failed open both give one warning, with the path in native separators.
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        m_data.messages().warn(QStringLiteral("无法打开帮助文件：") + QDir::toNativeSeparators(path));
}

void TFrmMain::showAbout() {
    m_data.messages().inform(Product::title() + Product::versionText() + QStringLiteral("\n") +
                             Product::companyBanner());
}

void TFrmMain::runFirstShowing() {
    // showEvent may queue this more than once before it runs, so only the first call does the
    // work.
    if (m_firstShowingDone)
        return;
    m_firstShowingDone = true;
    setWindowTitle(Product::title() + Product::versionText());
    showOperator(m_data.session().operatorName);
    updateClock();
    // Backs up automatically according to the session's backup mode.
    m_data.backup().autoBackupForMode(m_data.session().backupMode);
    m_navigation->loadTrees();
    m_browser->loadLayout();
    m_navigation->fillValueList();
    // A read-only database is announced once the window is up, after the lists have loaded.
    if (m_data.db().isReadOnly())
        m_data.messages().inform(DataModule::readOnlyText());
    // A server keeps its own files sound; a database file is checked in the background.
    if (m_data.db().isServer())
        return;
    // The check is parented to the window. Its finished signal carries the fault text, empty when
    // nothing was found.
    m_databaseCheck = new DatabaseQuickCheck(this);
    connect(m_databaseCheck, &DatabaseQuickCheck::finished, this, &TFrmMain::reportDatabaseFault);
    m_databaseCheck->start(m_data.db().filePath());
}

QString TFrmMain::databaseFaultText(const QString& fault, const QString& backupFolder) {
    return QStringLiteral("数据库检查发现错误，数据库可能已经损坏：\n%1\n\n"
                          "请不要继续修改数据，并请系统管理员用最近的备份文件恢复数据库（备份文件在：%2）。")
        .arg(fault.left(500), QDir::toNativeSeparators(backupFolder));
}

QString TFrmMain::databaseFaultOffer(const QString& fault, const QString& backupFolder) {
    return QStringLiteral(
               "数据库检查发现错误，数据库可能已经损坏：\n%1\n\n"
               "请不要继续修改数据。现在打开“数据备份恢复”，用最近的备份文件（在：%2）恢复数据库吗？")
        .arg(fault.left(500), QDir::toNativeSeparators(backupFolder));
}

void TFrmMain::reportDatabaseFault(const QString& fault) {
    if (fault.isEmpty())
        return;
    // The backup folder comes from SysInfo's F_BakPath, trimmed, and is resolved through
    // folder().backupFolder.
    const QString folder = m_data.folder().backupFolder(
        m_data.services().queryText(QStringLiteral("select F_BakPath from SysInfo")).trimmed());
    // An operator who may restore is offered the backup window; anyone else is told whom to ask.
    if (!m_commands.isVisible(CommandId::BackupRestore)) {
        m_data.messages().error(databaseFaultText(fault, folder));
        return;
    }
    if (m_data.messages().ask(databaseFaultOffer(fault, folder)))
        m_commands.trigger(CommandId::BackupRestore);
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A zero-delay timer runs the first-showing work after the show event has been handled, so the
    // window is on screen before messages and loading.
    if (!m_firstShowingDone)
        QTimer::singleShot(0, this, &TFrmMain::runFirstShowing);
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Every close path (the menu, Esc, the toolbar, the title bar) asks the exit question here.
    if (m_data.messages().ask(Product::exitQuestion()))
        event->accept();
    else
        event->ignore();
}

bool TFrmMain::handleCommandKey(QObject* target, int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        // Esc always closes, and the close is still confirmed in closeEvent.
        close();
        return true;
    }
    std::optional<CommandId> command;
    if (mods == Qt::ControlModifier && key == Qt::Key_A)
        command = CommandId::Add;
    else if (mods == Qt::ControlModifier && key == Qt::Key_E)
        command = CommandId::Edit;
    else if (mods == Qt::ControlModifier && key == Qt::Key_S)
        command = CommandId::Delete;
    else if (mods == Qt::NoModifier && key == Qt::Key_Delete && !isTextInput(target))
        command = CommandId::Delete;
    // Keys for hidden commands are not consumed and reach the widget as usual.
    if (!command || !m_commands.isVisible(*command))
        return false;
    m_commands.trigger(*command);
    return true;
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Only while this window is active and no modal dialog is open, so keys typed in dialogs pass
    // untouched.
    if (event->type() == QEvent::KeyPress && isActiveWindow() &&
        QApplication::activeModalWidget() == nullptr) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Key presses for widgets in other top-level windows are left alone.
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Returning true consumes the key so the target widget never sees it.
            if (handleCommandKey(watched, key->key(), key->modifiers()))
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
