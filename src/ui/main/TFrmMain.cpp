#include "main/TFrmMain.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/Product.h"
#include "common/FormPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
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

} // namespace

TFrmMain::TFrmMain(DataModule& data, QWidget* parent) : QMainWindow(parent), m_data(data), m_commands(this) {
    setWindowTitle(Product::applicationTitle());
    resize(1280, 800);
    m_commands.add(QStringLiteral("exit"), 0, QStringLiteral("退出系统"), QStringLiteral("文件"),
                   [this] { close(); });
    m_commands.add(QStringLiteral("about"), 0, QStringLiteral("关于我们"), QStringLiteral("帮助"),
                   [this] { showAbout(); });
    m_commands.add(QStringLiteral("helpFile"), 0, QStringLiteral("帮助文件"), QStringLiteral("帮助"),
                   [this] { openHelpFile(QStringLiteral("index.html")); });
    m_commands.add(QStringLiteral("faq"), 0, QStringLiteral("常见问题"), QStringLiteral("帮助"),
                   [this] { openHelpFile(QStringLiteral("faq.html")); });
    m_commands.add(QStringLiteral("readme"), 0, QStringLiteral("自述文件"), QStringLiteral("帮助"),
                   [this] { openHelpFile(QStringLiteral("readme.txt")); });
    m_commands.add(QStringLiteral("whatsNew"), 0, QStringLiteral("最新功能"), QStringLiteral("帮助"),
                   [this] { openHelpFile(QStringLiteral("whatisnew.txt")); });

    buildCentralArea();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    connect(&m_commands, &CommandRegistry::visibilityChanged, this, &TFrmMain::updateMenuVisibility);
    updateMenuVisibility();

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &TFrmMain::updateClock);
    m_clock->start(1000);
    updateClock();
    FormPlacement::place(this, FormPlacement::Screen);
}

void TFrmMain::buildCentralArea() {
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_navigation = new QWidget(m_splitter);
    m_navigation->setObjectName(QStringLiteral("navigationPane"));
    m_navigation->setLayout(new QVBoxLayout);
    m_navigation->layout()->setContentsMargins(0, 0, 0, 0);
    m_workArea = new QWidget(m_splitter);
    m_workArea->setObjectName(QStringLiteral("workArea"));
    m_workArea->setLayout(new QVBoxLayout);
    m_workArea->layout()->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(m_navigation);
    m_splitter->addWidget(m_workArea);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({240, 1040});
    setCentralWidget(m_splitter);
}

QAction* TFrmMain::addCommandAction(QMenu* menu, const QString& id) {
    const CommandRegistry::Command* command = m_commands.find(id);
    auto* action = new QAction(command->caption, menu);
    action->setVisible(command->visible);
    connect(action, &QAction::triggered, this, [this, id] { m_commands.trigger(id); });
    connect(&m_commands, &CommandRegistry::visibilityChanged, action,
            [action, id](const QString& changed, bool shown) {
                if (changed == id)
                    action->setVisible(shown);
            });
    menu->addAction(action);
    return action;
}

QAction* TFrmMain::addToggle(QMenu* menu, const QString& caption, void (TFrmMain::*slot)(bool)) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(true);
    action->setChecked(true);
    connect(action, &QAction::toggled, this, slot);
    m_toggles.insert(caption, action);
    return action;
}

void TFrmMain::buildMenus() {
    for (const QString& group : topMenus())
        m_menus.insert(group, menuBar()->addMenu(group));
    addCommandAction(m_menus[QStringLiteral("文件")], QStringLiteral("exit"));
    QMenu* view = m_menus[QStringLiteral("视图")];
    addToggle(view, QStringLiteral("工具栏"), &TFrmMain::setToolBarShown);
    addToggle(view, QStringLiteral("导航树"), &TFrmMain::setNavigationShown);
    addToggle(view, QStringLiteral("状态栏"), &TFrmMain::setStatusBarShown);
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
    QAction* closeAction =
        m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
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
        it.value()->menuAction()->setVisible(any);
    }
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

void TFrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
