/*
 * Checks which commands the real main window offers an operator who holds a given set of rights. A
 * Fixture stores one item, signs the operator in and opens the window. Helpers then read the
 * command ids off the visible actions of the menu bar, the toolbar and the list's pop-up menu, and
 * the tests compare them with table rows. Further tests press shortcut keys without rights, walk
 * the CommandRegistry on every detail tab to check that each data-changing command is governed,
 * hidden and refuses to run, and confirm that each event command reaches its manager.
 */
#include "app/DataModule.h"
#include "common/DataGrid.h"
#include "main/DetailArea.h"
#include "main/EquipmentBrowser.h"
#include "main/EventCommands.h"
#include "main/TFrmMain.h"
#include "support/ui/MainWindowFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

// The rights as the operator meets them in the real main window: a command without its right is in
// neither a menu, the toolbar, the list's pop-up menu nor a key, and no command that changes data is
// left open to an operator who holds no right.
class TestMainWindowRights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsShowWhereTheRightsAllow_data();
    void commandsShowWhereTheRightsAllow();
    void keysOfHiddenCommandsGoToTheControl();
    void noCommandChangesDataWithoutARight();
    void eventCommandsOpenTheirManagers();
};

namespace {

// The commands that read or leave data as it is; every other command must be governed by a right.
const QList<CommandId>& readOnlyCommands() {
    // Each command named here must carry RightCode::None; noCommandChangesDataWithoutARight
    // requires a right on every other command.
    static const QList<CommandId> ids{CommandId::ChangeOperator, CommandId::Exit,     CommandId::Calculator,
                                      CommandId::Notepad,        CommandId::HelpFile, CommandId::Faq,
                                      CommandId::Readme,         CommandId::WhatsNew, CommandId::About};
    return ids;
}

// The main window of a register holding one item, for the operator with those rights.
struct Fixture : MainWindowFixture {
    // The item is written before signIn and openWindow so the first load of the list finds it; the
    // update points F_mainID at the row's own F_ID.
    Fixture(const QString& operatorName, const QList<int>& rights) {
        data.db().execute(QStringLiteral("insert into SETs(F_code, F_name) values('1', '甲')"));
        data.db().execute(QStringLiteral("update SETs set F_mainID = F_ID"));
        signIn(operatorName, rights);
        openWindow();
    }
};

// Only visible actions that carry data are counted, so separators and actions with null data drop
// out; each stored int is cast back to CommandId, and the order follows the action list.
QList<CommandId> commandsOf(const QList<QAction*>& actions) {
    QList<CommandId> ids;
    for (const QAction* action : actions) {
        if (action->isVisible() && !action->data().isNull())
            ids << static_cast<CommandId>(action->data().toInt());
    }
    return ids;
}

// The commands of the menu bar's shown menus, in menu order.
QList<CommandId> menuCommands(TFrmMain& window) {
    QList<CommandId> ids;
    // Only visible top-level entries that own a menu contribute, and commandsOf reads one level of
    // each, so actions inside nested submenus are not collected.
    for (const QAction* top : window.menuBar()->actions()) {
        if (top->isVisible() && top->menu())
            ids += commandsOf(top->menu()->actions());
    }
    return ids;
}

} // namespace

// Each row gives the operator, the rights and the expected command order in the menus, the toolbar
// and the pop-up; tools is expected for every operator, even one with no rights, and sits at the
// end of each menu list.
void TestMainWindowRights::commandsShowWhereTheRightsAllow_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QList<CommandId>>("menus");
    QTest::addColumn<QList<CommandId>>("toolBar");
    QTest::addColumn<QList<CommandId>>("popup");
    const QList<CommandId> tools{CommandId::Calculator, CommandId::Notepad, CommandId::HelpFile,
                                 CommandId::Faq,        CommandId::Readme,  CommandId::WhatsNew,
                                 CommandId::About};
    const QString clerk = QStringLiteral("clerk");
    // ChangeOperator and Exit are on the read-only list but are absent here; they show only in the
    // row holding 102, 301 and 505 and for the super-user, so carrying no right does not mean
    // always shown.
    QTest::newRow("no rights") << clerk << QList<int>{} << tools << QList<CommandId>{} << QList<CommandId>{};
    QTest::newRow("201") << clerk << QList<int>{201} << QList<CommandId>{CommandId::Add} + tools
                         << QList<CommandId>{CommandId::Add} << QList<CommandId>{CommandId::Add};
    // One right can add more to the pop-up than elsewhere: 202 shows Edit in the menus and on the
    // toolbar, but Edit, ChangeType and ChangeDepartment in the pop-up.
    QTest::newRow("202") << clerk << QList<int>{202} << QList<CommandId>{CommandId::Edit} + tools
                         << QList<CommandId>{CommandId::Edit}
                         << QList<CommandId>{CommandId::Edit, CommandId::ChangeType,
                                             CommandId::ChangeDepartment};
    QTest::newRow("203") << clerk << QList<int>{203}
                         << QList<CommandId>{CommandId::Delete, CommandId::ClearEmptyRows} + tools
                         << QList<CommandId>{CommandId::Delete} << QList<CommandId>{CommandId::Delete};
    // 501 adds ImportEquipment to a menu only; neither the toolbar nor the pop-up gains anything.
    QTest::newRow("501") << clerk << QList<int>{501} << QList<CommandId>{CommandId::ImportEquipment} + tools
                         << QList<CommandId>{} << QList<CommandId>{};
    QTest::newRow("212") << clerk << QList<int>{212} << QList<CommandId>{CommandId::Parts} + tools
                         << QList<CommandId>{CommandId::Parts} << QList<CommandId>{};
    QTest::newRow("401 404 407") << clerk << QList<int>{401, 404, 407}
                                 << QList<CommandId>{CommandId::Statistics, CommandId::RepairStatistics,
                                                     CommandId::PartsStockStatistics} +
                                        tools
                                 << QList<CommandId>{} << QList<CommandId>{};
    // Export shows in both a menu and the pop-up for this row, but not on the toolbar.
    QTest::newRow("102 301 505") << clerk << QList<int>{102, 301, 505}
                                 << QList<CommandId>{CommandId::ChangePassword, CommandId::ChangeOperator,
                                                     CommandId::Exit, CommandId::Export,
                                                     CommandId::NetworkDatabase} +
                                        tools
                                 << QList<CommandId>{} << QList<CommandId>{CommandId::Export};
    QTest::newRow("302 305 310") << clerk << QList<int>{302, 305, 310}
                                 << QList<CommandId>{CommandId::ReportManager, CommandId::DepartmentReport,
                                                     CommandId::AcceptanceSheet} +
                                        tools
                                 << QList<CommandId>{} << QList<CommandId>{};
    QTest::newRow("209") << clerk << QList<int>{209}
                         << QList<CommandId>{CommandId::MaintenanceManager} + tools
                         << QList<CommandId>{CommandId::MaintenanceManager} << QList<CommandId>{};
    // The operator admin is signed in with an empty rights list yet is expected to see every
    // command, so these three lists give the complete order of the menus, the toolbar and the
    // pop-up.
    QTest::newRow("super-user")
        << QStringLiteral("admin") << QList<int>{}
        << QList<CommandId>{CommandId::CompanyInfo,
                            CommandId::ChangePassword,
                            CommandId::OperatorRights,
                            CommandId::WorkLog,
                            CommandId::CodeLists,
                            CommandId::EquipmentTypes,
                            CommandId::Departments,
                            CommandId::BasicSettings,
                            CommandId::ChangeOperator,
                            CommandId::Exit,
                            CommandId::Add,
                            CommandId::Copy,
                            CommandId::Edit,
                            CommandId::Delete,
                            CommandId::Parts,
                            CommandId::ChangeManager,
                            CommandId::MaintenanceManager,
                            CommandId::RepairManager,
                            CommandId::AccidentManager,
                            CommandId::Sort,
                            CommandId::ChooseFields,
                            CommandId::SaveGrid,
                            CommandId::Export,
                            CommandId::ReportManager,
                            CommandId::EquipmentListReport,
                            CommandId::EquipmentLabels,
                            CommandId::DepartmentReport,
                            CommandId::TypeReport,
                            CommandId::AssetCard,
                            CommandId::RepairSheet,
                            CommandId::TransferSheet,
                            CommandId::AcceptanceSheet,
                            CommandId::StockInSheet,
                            CommandId::Statistics,
                            CommandId::ChangeStatistics,
                            CommandId::MaintenanceStatistics,
                            CommandId::RepairStatistics,
                            CommandId::AccidentStatistics,
                            CommandId::PartsMovementStatistics,
                            CommandId::PartsStockStatistics,
                            CommandId::ImportEquipment,
                            CommandId::ClearEmptyRows,
                            CommandId::DataCleanup,
                            CommandId::BackupRestore,
                            CommandId::CompactDatabase,
                            CommandId::NetworkDatabase} +
               tools
        << QList<CommandId>{CommandId::Add,
                            CommandId::Copy,
                            CommandId::Edit,
                            CommandId::Delete,
                            CommandId::Parts,
                            CommandId::ChangeManager,
                            CommandId::MaintenanceManager,
                            CommandId::RepairManager,
                            CommandId::AccidentManager}
        << QList<CommandId>{CommandId::Add,      CommandId::Edit,       CommandId::Delete,
                            CommandId::Sort,     CommandId::Export,     CommandId::ChooseFields,
                            CommandId::SaveGrid, CommandId::ChangeType, CommandId::ChangeDepartment};
}

void TestMainWindowRights::commandsShowWhereTheRightsAllow() {
    QFETCH(QString, operatorName);
    QFETCH(QList<int>, rights);
    QFETCH(QList<CommandId>, menus);
    QFETCH(QList<CommandId>, toolBar);
    QFETCH(QList<CommandId>, popup);
    Fixture f(operatorName, rights);
    // Whole lists are compared, so both which commands appear and their order must match.
    QCOMPARE(menuCommands(*f.window), menus);
    QCOMPARE(commandsOf(f.window->toolBar()->actions()), toolBar);
    QCOMPARE(commandsOf(f.window->gridMenu()->actions()), popup);
    // Opening the window with any set of rights must not show a message.
    QVERIFY(f.messages.shown().isEmpty());
}

void TestMainWindowRights::keysOfHiddenCommandsGoToTheControl() {
    // With no rights the clerk's window hides every governed command, so the keys below must reach
    // none of them.
    Fixture f(QStringLiteral("clerk"), {});
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->activateWindow();
    QTableView* view = f.window->browser()->grid()->view();
    view->setFocus();
    // Delete, Ctrl+S, Ctrl+A and Ctrl+E go to the list's view; the test passes when no message or
    // modal dialog appears and the single item is still listed.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Delete, Qt::NoModifier}, std::pair{Qt::Key_S, Qt::ControlModifier},
          std::pair{Qt::Key_A, Qt::ControlModifier}, std::pair{Qt::Key_E, Qt::ControlModifier}})
        QTest::keyClick(view, key, modifiers);
    QVERIFY(f.messages.shown().isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(f.window->browser()->count(), 1);
}

void TestMainWindowRights::noCommandChangesDataWithoutARight() {
    Fixture f(QStringLiteral("clerk"), {});
    CommandRegistry& commands = f.window->commands();
    const QList<CommandRegistry::Command> all = commands.commands();
    // There must be more commands than the read-only ones, or the loop would check nothing that
    // needs a right.
    QVERIFY(all.size() > readOnlyCommands().size());
    // The checks run once for each detail tab from 0 to DetailTab::Count - 1, so a command left
    // visible or runnable on any tab fails.
    for (int tab = 0; tab < DetailTab::Count; ++tab) {
        f.window->detailArea()->chooseTab(tab);
        for (const CommandRegistry::Command& command : all) {
            // The caption, as UTF-8, is the failure message, so a failing check names its command.
            const QByteArray name = command.caption.toUtf8();
            if (readOnlyCommands().contains(command.id)) {
                QVERIFY2(command.right == RightCode::None, name.constData());
                continue;
            }
            QVERIFY2(command.right != RightCode::None, name.constData());
            QVERIFY2(!commands.isVisible(command.id), name.constData());
            // trigger must report false, meaning the command did not run for an operator without
            // rights.
            QVERIFY2(!commands.trigger(command.id), name.constData());
        }
    }
    QVERIFY(f.messages.shown().isEmpty());
}

void TestMainWindowRights::eventCommandsOpenTheirManagers() {
    Fixture f(QStringLiteral("admin"), {});
    QList<EventKind::Id> opened;
    // The replacement records each kind instead of opening a window; it captures opened by
    // reference, so it is valid only while this test runs.
    f.window->eventCommands().openManager = [&opened](EventKind::Id kind) { opened << kind; };
    for (CommandId id : EventCommands::ids())
        QVERIFY(f.window->commands().trigger(id));
    // Equal lists require that EventCommands::ids() reach the managers in the order of
    // EventKind::all(), with no kind skipped or repeated.
    QCOMPARE(opened, EventKind::all());
}

QTEST_MAIN(TestMainWindowRights)
#include "tst_mainwindowrights.moc"
