#include "main/TFrmMain.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "app/Product.h"
#include "codes/EnterCaptionDialog.h"
#include "codes/TFrmCodeMan.h"
#include "codes/TreeCodeWindow.h"
#include "common/DataGrid.h"
#include "common/FormPlacement.h"
#include "common/GridExporter.h"
#include "common/TFrmDispFieldXZ.h"
#include "common/TfrmRowArrangeGl.h"
#include "db/DatabaseQuickCheck.h"
#include "equipment/EquipmentListModel.h"
#include "equipment/EquipmentStore.h"
#include "equipment/TDLGsetCX.h"
#include "equipment/TfrmSETedit.h"
#include "grid/SequentialQueryModel.h"
#include "main/DetailArea.h"
#include "main/EquipmentBrowser.h"
#include "main/EquipmentSearchBar.h"
#include "main/NavigationPane.h"
#include "operators/RightsCatalogue.h"
#include "operators/TfrmModPass.h"
#include "operators/TfrmOperLogin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QStringList& topMenus() {
    static const QStringList groups{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("输出"),
                                    QStringLiteral("统计"), QStringLiteral("数据"), QStringLiteral("视图"),
                                    QStringLiteral("工具"), QStringLiteral("帮助")};
    return groups;
}

QString group(int code) {
    const RightsCatalogue::Right* right = RightsCatalogue::find(code);
    return right ? right->group : QString();
}

QString caption(int code) {
    const RightsCatalogue::Right* right = RightsCatalogue::find(code);
    return right ? right->name : QString();
}

} // namespace

TFrmMain::TFrmMain(DataModule& dataModule, QWidget* parent)
    : QMainWindow(parent), m_data(dataModule), m_commands(this) {
    setWindowTitle(Product::applicationTitle());
    resize(1280, 800);
    registerCommands();
    buildCentralArea();
    buildMenus();
    buildToolBar();
    buildGridMenu();
    buildDetailArea();
    buildStatusBar();
    connect(&m_commands, &CommandRegistry::visibilityChanged, this, &TFrmMain::updateMenuVisibility);
    updateMenuVisibility();

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &TFrmMain::updateClock);
    m_clock->start(1000);
    updateClock();
    qApp->installEventFilter(this);
    FormPlacement::place(this, FormPlacement::Screen);
}

TFrmMain::~TFrmMain() {
    qApp->removeEventFilter(this);
}

void TFrmMain::registerCommands() {
    auto add = [this](const QString& id, int code, std::function<void()> action) {
        m_commands.add(id, code, caption(code), group(code), std::move(action));
    };
    add(QStringLiteral("password"), 102, [this] {
        TfrmModPass dialog(m_data, this);
        dialog.exec();
    });
    add(QStringLiteral("codeLists"), 104, [this] { TFrmCodeMan::open(m_data, this); });
    add(QStringLiteral("types"), 105, [this] {
        TreeCodeWindow::maintain(m_data, 1, this);
        m_navigation->loadTypeTree();
        refreshList();
    });
    add(QStringLiteral("departments"), 106, [this] {
        TreeCodeWindow::maintain(m_data, 3, this);
        m_navigation->loadDepartmentTree(QStringLiteral("部门机构"));
        refreshList();
    });
    add(QStringLiteral("add"), 201, [this] { openEditForm(EditMode::Add); });
    add(QStringLiteral("edit"), 202, [this] {
        if (m_browser->count() == 0)
            m_data.messages().error(QStringLiteral("此表为空，没有客户记录需要修改！"));
        else
            openEditForm(EditMode::Edit);
    });
    add(QStringLiteral("delete"), 203, [this] { deleteCurrentItem(); });
    add(QStringLiteral("sort"), 204, [this] { sortList(); });
    add(QStringLiteral("fields"), 205, [this] { chooseFields(); });
    add(QStringLiteral("saveGrid"), 206, [this] { saveGridLayout(); });
    add(QStringLiteral("copy"), 207, [this] {
        if (m_browser->count() == 0)
            m_data.messages().inform(QStringLiteral("设备记录是空，不能复制！"));
        else
            openEditForm(EditMode::Copy);
    });
    add(QStringLiteral("compact"), 504, [this] { compactDatabase(); });
    add(QStringLiteral("network"), 505, [this] { chooseNetworkDatabase(); });

    auto plain = [this](const QString& id, const QString& text, const QString& menu,
                        std::function<void()> action) {
        m_commands.add(id, 0, text, menu, std::move(action));
    };
    plain(QStringLiteral("relogin"), QStringLiteral("重新登录"), QStringLiteral("文件"),
          [this] { changeOperator(false); });
    plain(QStringLiteral("exit"), QStringLiteral("退出系统"), QStringLiteral("文件"), [this] { close(); });
    plain(QStringLiteral("export"), QStringLiteral("导出"), QStringLiteral("输出"), [this] { exportList(); });
    plain(QStringLiteral("clearEmpty"), QStringLiteral("清除导入空行"), QStringLiteral("数据"),
          [this] { clearImportedEmptyRows(); });
    plain(QStringLiteral("changeType"), QStringLiteral("更改所选设备的设备类型"), QString(),
          [this] { changeSelectedPaths(true); });
    plain(QStringLiteral("changeDept"), QStringLiteral("更改所选设备的使用部门"), QString(),
          [this] { changeSelectedPaths(false); });
    plain(QStringLiteral("calculator"), QStringLiteral("计算器"), QStringLiteral("工具"),
          [this] { startProgram(Platform::findCalculator(), QStringLiteral("系统中没有找到计算器程序！")); });
    plain(QStringLiteral("notepad"), QStringLiteral("笔记本"), QStringLiteral("工具"), [this] {
        startProgram(Platform::findTextEditor(), QStringLiteral("系统中没有找到文本编辑程序！"));
    });
    plain(QStringLiteral("helpFile"), QStringLiteral("帮助文件"), QStringLiteral("帮助"),
          [this] { openHelpFile(QStringLiteral("index.html")); });
    plain(QStringLiteral("faq"), QStringLiteral("常见问题"), QStringLiteral("帮助"),
          [this] { openHelpFile(QStringLiteral("faq.html")); });
    plain(QStringLiteral("readme"), QStringLiteral("自述文件"), QStringLiteral("帮助"),
          [this] { openHelpFile(QStringLiteral("readme.txt")); });
    plain(QStringLiteral("whatsNew"), QStringLiteral("最新功能"), QStringLiteral("帮助"),
          [this] { openHelpFile(QStringLiteral("whatisnew.txt")); });
    plain(QStringLiteral("about"), QStringLiteral("关于我们"), QStringLiteral("帮助"),
          [this] { showAbout(); });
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
    m_detailArea = new QWidget(work);
    m_detailArea->setObjectName(QStringLiteral("detailArea"));
    m_detailArea->setLayout(new QVBoxLayout);
    m_detailArea->layout()->setContentsMargins(0, 0, 0, 0);
    work->addWidget(m_browser);
    work->addWidget(m_detailArea);
    work->setStretchFactor(0, 3);
    work->setStretchFactor(1, 2);
    m_splitter->addWidget(m_navigation);
    m_splitter->addWidget(work);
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
            [this] { m_commands.trigger(QStringLiteral("edit")); });
}

QAction* TFrmMain::commandAction(const QString& id, QObject* owner, const QString& text) {
    const CommandRegistry::Command* command = m_commands.find(id);
    auto* action = new QAction(text.isEmpty() ? command->caption : text, owner);
    action->setVisible(command->visible);
    connect(action, &QAction::triggered, this, [this, id] { m_commands.trigger(id); });
    connect(&m_commands, &CommandRegistry::visibilityChanged, action,
            [action, id](const QString& changed, bool shown) {
                if (changed == id)
                    action->setVisible(shown);
            });
    return action;
}

void TFrmMain::addCommandAction(QMenu* menu, const QString& id, const QString& text) {
    menu->addAction(commandAction(id, menu, text));
}

QAction* TFrmMain::addToggle(QMenu* menu, const QString& text, void (TFrmMain::*slot)(bool)) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(true);
    connect(action, &QAction::toggled, this, slot);
    m_toggles.insert(text, action);
    return action;
}

void TFrmMain::buildMenus() {
    for (const QString& g : topMenus())
        m_menus.insert(g, menuBar()->addMenu(g));
    QMenu* file = m_menus[QStringLiteral("文件")];
    addCommandAction(file, QStringLiteral("password"));
    file->addSeparator();
    addCommandAction(file, QStringLiteral("codeLists"));
    addCommandAction(file, QStringLiteral("types"));
    addCommandAction(file, QStringLiteral("departments"));
    file->addSeparator();
    addCommandAction(file, QStringLiteral("relogin"));
    addCommandAction(file, QStringLiteral("exit"));

    QMenu* edit = m_menus[QStringLiteral("编辑")];
    for (const char16_t* id : {u"add", u"copy", u"edit", u"delete"})
        addCommandAction(edit, QString::fromUtf16(id));
    edit->addSeparator();
    for (const char16_t* id : {u"sort", u"fields", u"saveGrid"})
        addCommandAction(edit, QString::fromUtf16(id));

    addCommandAction(m_menus[QStringLiteral("输出")], QStringLiteral("export"));

    QMenu* dataMenu = m_menus[QStringLiteral("数据")];
    addCommandAction(dataMenu, QStringLiteral("clearEmpty"));
    dataMenu->addSeparator();
    addCommandAction(dataMenu, QStringLiteral("compact"));

    QMenu* view = m_menus[QStringLiteral("视图")];
    addToggle(view, QStringLiteral("工具栏"), &TFrmMain::setToolBarShown);
    addToggle(view, QStringLiteral("导航树"), &TFrmMain::setNavigationShown);
    addToggle(view, QStringLiteral("状态栏"), &TFrmMain::setStatusBarShown);

    QMenu* tools = m_menus[QStringLiteral("工具")];
    addCommandAction(tools, QStringLiteral("calculator"));
    addCommandAction(tools, QStringLiteral("notepad"));

    QMenu* help = m_menus[QStringLiteral("帮助")];
    addCommandAction(help, QStringLiteral("helpFile"));
    addCommandAction(help, QStringLiteral("faq"));
    help->addSeparator();
    addCommandAction(help, QStringLiteral("readme"));
    addCommandAction(help, QStringLiteral("whatsNew"));
    help->addSeparator();
    addCommandAction(help, QStringLiteral("about"));
}

void TFrmMain::buildToolBar() {
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    QAction* relogin =
        m_toolBar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("重新登录"));
    connect(relogin, &QAction::triggered, this, [this] { changeOperator(true); });
    m_toolBar->addSeparator();
    const QList<QPair<QString, QStyle::StandardPixmap>> buttons{
        {QStringLiteral("add"), QStyle::SP_FileIcon},
        {QStringLiteral("copy"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("edit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("delete"), QStyle::SP_TrashIcon}};
    for (const auto& [id, icon] : buttons) {
        QAction* action = commandAction(id, m_toolBar);
        action->setIcon(style()->standardIcon(icon));
        m_toolBar->addAction(action);
    }
    m_toolBar->addSeparator();
    QAction* closeAction =
        m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
}

void TFrmMain::buildGridMenu() {
    m_gridMenu = new QMenu(this);
    for (const char16_t* id : {u"add", u"edit", u"delete"})
        addCommandAction(m_gridMenu, QString::fromUtf16(id));
    m_gridMenu->addSeparator();
    for (const char16_t* id : {u"sort", u"export", u"fields", u"saveGrid", u"changeType", u"changeDept"})
        addCommandAction(m_gridMenu, QString::fromUtf16(id));
    QTableView* view = m_browser->grid()->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { m_gridMenu->popup(view->viewport()->mapToGlobal(pos)); });
}

void TFrmMain::buildDetailArea() {
    auto* details = new DetailArea(m_data, m_commands, m_detailArea);
    m_detailArea->layout()->addWidget(details);
    details->setEventGridMenu(m_gridMenu);
    connect(m_browser, &EquipmentBrowser::currentItemChanged, details,
            [this, details](qint64 mainId) { details->setCurrentItem(mainId, m_browser->currentRecord()); });
    connect(details, &DetailArea::equipmentFocusRequested, this,
            [this] { m_browser->grid()->view()->setFocus(); });
}

void TFrmMain::buildStatusBar() {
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
    m_panels[1]->setText(QLatin1Char(' ') + name);
}

void TFrmMain::updateClock() {
    m_panels[3]->setText(QLatin1Char(' ') +
                         m_data.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

QString TFrmMain::statusPanelText(int panel) const {
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void TFrmMain::updateMenuVisibility() {
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        bool any = false;
        for (const QAction* action : it.value()->actions())
            any = any || (!action->isSeparator() && action->isVisible());
        const bool governed =
            !RightsCatalogue::groups().contains(it.key()) || m_commands.isGroupVisible(it.key());
        it.value()->menuAction()->setVisible(any && governed);
    }
}

void TFrmMain::refreshList() {
    if (m_searchBar->isAdvancedDown())
        m_searchBar->setAdvancedDown(false);
    EquipmentFilter filter;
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
    if (askAdvancedQuery) {
        statement = askAdvancedQuery();
    } else {
        TDLGsetCX dialog(m_data, this);
        statement = dialog.buildEquipmentQuery();
    }
    if (statement.isEmpty()) {
        m_searchBar->setAdvancedDown(false);
        return;
    }
    m_searchBar->setAdvancedDown(true);
    m_browser->setStatement(statement);
}

void TFrmMain::setToolBarShown(bool shown) {
    m_toolBar->setVisible(shown);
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

void TFrmMain::deleteCurrentItem() {
    const QVariantMap item = m_browser->currentRecord();
    const qint64 id = item.value(QStringLiteral("F_ID")).toLongLong();
    if (id <= 0)
        return;
    const QString question =
        QStringLiteral("删除当前设备资料，将删除当前设备所有的相关记录，\n真的要删除当前设备“") +
        item.value(QStringLiteral("F_name")).toString() + QStringLiteral("”的相关资料吗？");
    if (m_data.messages().ask(question) &&
        EquipmentStore(m_data.services()).deleteItem(id, m_data.folder().imagesFolder()))
        m_browser->model()->refreshRows();
}

void TFrmMain::clearImportedEmptyRows() {
    if (EquipmentStore(m_data.services()).clearEmptyRows())
        m_browser->model()->refreshRows();
}

void TFrmMain::compactDatabase() {
    if (m_data.backup().compact())
        m_data.messages().inform(QStringLiteral("压缩数据库成功！"));
    else
        m_data.messages().error(QStringLiteral("压缩数据库失败！"));
}

void TFrmMain::chooseNetworkDatabase() {
    const QString file =
        askDatabaseFile
            ? askDatabaseFile()
            : QFileDialog::getOpenFileName(this, QStringLiteral("连接网络数据库"), m_data.folder().root(),
                                           QStringLiteral("数据库文件 (trSETs.db);;所有文件 (*)"));
    if (file.isEmpty())
        return;
    const QString folder = QFileInfo(file).absolutePath();
    if (Platform::isNetworkPath(folder)) {
        m_data.messages().warn(DataModule::networkShareText());
        return;
    }
    m_data.rememberDatabaseFolder(folder);
}

QString TFrmMain::treeChooser(int mode, const QString& current) {
    return TreeCodeWindow::choose(m_data, mode, current, this);
}

void TFrmMain::changeSelectedPaths(bool type) {
    if (!m_data.messages().ask(type ? QStringLiteral("真的要改变当前所选设备的设备类型吗？")
                                    : QStringLiteral("真的要改变当前所选设备的使用部门吗？")))
        return;
    const QString title = type ? QStringLiteral("设备类型") : QStringLiteral("使用部门");
    QString path;
    if (askPath) {
        path = askPath(title);
    } else {
        EnterCaptionDialog dialog(m_data, this);
        dialog.setPickVisible(true);
        path = dialog.enterCaption(title);
    }
    if (path.trimmed().isEmpty())
        return;
    const QList<qint64> selected = m_browser->selectedIds();
    const EquipmentStore::PathColumn column =
        type ? EquipmentStore::PathColumn::Type : EquipmentStore::PathColumn::Department;
    if (EquipmentStore(m_data.services()).changePath(column, selected, path) == EquipmentStore::Outcome::Done)
        m_browser->reloadKeeping(m_browser->currentId(), selected);
}

void TFrmMain::openEditForm(EditMode mode) {
    TfrmSETedit form(
        m_data, m_browser, [this](int m, const QString& current) { return treeChooser(m, current); }, this);
    form.showForm(mode);
}

void TFrmMain::sortList() {
    if (const std::optional<QString> text = TfrmRowArrangeGl::OpenSortDialog(*m_browser->grid()))
        m_browser->applySortText(*text);
}

void TFrmMain::chooseFields() {
    TFrmDispFieldXZ::ChooseGridFields(*m_browser->grid());
}

void TFrmMain::saveGridLayout() {
    if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        m_browser->saveLayout();
}

void TFrmMain::exportList() {
    GridExporter exporter(m_data.messages(), this);
    if (configureExport)
        configureExport(exporter);
    exporter.exportList(m_data.db().filePath(), m_browser->orderedStatement(), m_browser->countStatement(),
                        m_browser->grid()->columns(), QStringLiteral("设备管理资料"), true);
}

void TFrmMain::changeOperator(bool refreshAfter) {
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
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        m_data.messages().inform(missingText);
}

void TFrmMain::openHelpFile(const QString& fileName) {
    const QString path = QDir(m_data.folder().helpFolder()).filePath(fileName);
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        m_data.messages().warn(QStringLiteral("无法打开帮助文件：") + QDir::toNativeSeparators(path));
}

void TFrmMain::showAbout() {
    m_data.messages().inform(Product::title() + Product::versionText() + QStringLiteral("\n") +
                             Product::companyBanner());
}

void TFrmMain::runFirstShowing() {
    if (m_firstShowingDone)
        return;
    m_firstShowingDone = true;
    setWindowTitle(Product::title() + Product::versionText());
    showOperator(m_data.session().operatorName);
    updateClock();
    m_data.backup().autoBackupForMode(m_data.session().backupMode);
    m_navigation->loadTrees();
    m_browser->loadLayout();
    m_navigation->fillValueList();
    if (m_data.db().isReadOnly())
        m_data.messages().inform(DataModule::readOnlyText());
    m_databaseCheck = new DatabaseQuickCheck(this);
    connect(m_databaseCheck, &DatabaseQuickCheck::finished, this, &TFrmMain::reportDatabaseFault);
    m_databaseCheck->start(m_data.db().filePath());
}

QString TFrmMain::databaseFaultText(const QString& fault, const QString& backupFolder) {
    return QStringLiteral("数据库检查发现错误，数据库可能已经损坏：\n%1\n\n"
                          "请不要继续修改数据，并请系统管理员用最近的备份文件恢复数据库（备份文件在：%2）。")
        .arg(fault.left(500), QDir::toNativeSeparators(backupFolder));
}

void TFrmMain::reportDatabaseFault(const QString& fault) {
    if (fault.isEmpty())
        return;
    const QString folder =
        m_data.services().queryText(QStringLiteral("select F_BakPath from SysInfo")).trimmed();
    m_data.messages().error(databaseFaultText(fault, folder));
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_firstShowingDone)
        QTimer::singleShot(0, this, &TFrmMain::runFirstShowing);
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    if (m_data.messages().ask(Product::exitQuestion()))
        event->accept();
    else
        event->ignore();
}

bool TFrmMain::handleCommandKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_A)
            return m_commands.trigger(QStringLiteral("add")) || true;
        if (key == Qt::Key_E)
            return m_commands.trigger(QStringLiteral("edit")) || true;
        if (key == Qt::Key_S)
            return m_commands.trigger(QStringLiteral("delete")) || true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Delete)
        return m_commands.trigger(QStringLiteral("delete")) || true;
    return false;
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isActiveWindow() &&
        QApplication::activeModalWidget() == nullptr) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handleCommandKey(key->key(), key->modifiers()))
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
