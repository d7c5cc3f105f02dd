/*
 * Drives the main window as an operator would, over a fresh register. A Fixture can fill it with
 * demonstration items, then signs in admin and opens the window. Items and tree nodes are written
 * with plain SQL, after which refreshList or a filter change reloads the browser, and shown()
 * waits for the load before counting. Questions are answered in advance through ScriptedMessages,
 * modal windows are closed from zero-delay timers, and hooks on the window stand in for the
 * dialogs that would ask for paths, queries, export targets and database choices.
 */
#include "app/DataModule.h"
#include "app/DataServices.h"
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeView.h"
#include "common/DataGrid.h"
#include "common/DatabaseConnectionDialog.h"
#include "common/GridExporter.h"
#include "db/DatabaseQuickCheck.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "demo/DemoData.h"
#include "equipment/EquipmentListModel.h"
#include "main/EquipmentBrowser.h"
#include "main/EquipmentCommands.h"
#include "main/EquipmentSearchBar.h"
#include "main/NavigationPane.h"
#include "main/TFrmMain.h"
#include "maintenance/TFrmDataBack.h"
#include "operators/RightsApplier.h"
#include "parts/TfrmGoodSet.h"
#include "support/ReadOnlyAccess.h"
#include "support/ScriptedMessages.h"
#include "support/SheetReader.h"
#include "support/ui/MainWindowFixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItem>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The main window as the operator uses it: the list follows the search bar, the trees, the value
// list and the switch; keys reach only visible commands; items are deleted and changed in batches.
class TestTFrmMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listFollowsSearchBarAndSwitch();
    void listFollowsTreesAndValueList();
    void advancedQueryReplacesTheFiltersUntilReleased();
    void keysRunVisibleCommandsAndLeaveTypingAlone();
    void deleteRemovesTheCurrentItemAfterTheQuestion();
    void batchChangeSetsThePathOfSelectedItems();
    void batchChangeUnderAnAdvancedQueryCountsWhatIsListed();
    void titleClickSortsAndMemoColumnsKeepTheOrder();
    void sortAppliesEveryKeyAndCancelKeepsTheOrder();
    void exportWritesEveryListedRowInTheListOrder();
    void failedListReadSaysSoAndShowsWhatIsListed();
    void databaseIsCheckedAfterShowing();
    void readOnlyDatabaseIsAnnounced();
    void networkDatabaseRemembersTheChoiceForTheNextStart();
    void partsCommandOpensTheCatalogue();
    void grabMainWindow();
};

namespace {

// The main window for the administrator, over a register with that many demonstration items.
struct Fixture : MainWindowFixture {
    // Demonstration items are written before sign-in and before the window opens, so the first
    // load of the list includes them.
    explicit Fixture(int demoItems = 0) {
        if (demoItems > 0)
            DemoData(data.db()).fill(demoItems);
        signIn(QStringLiteral("admin"));
        openWindow();
    }
    // Waits for the browser's load before counting, so each count reflects the latest filter and
    // not a load still in progress.
    int shown() {
        browser()->waitUntilLoaded();
        return browser()->count();
    }
    // retired stores F_useFlag 1, and the memo becomes the code with a fixed prefix, so each item
    // has its own F_memo1; after each insert, F_mainID is set on the rows still lacking it and
    // SortKeys::fillTable runs over SETs.
    void addItem(const QString& code, const QString& name, const QString& type, const QString& dept,
                 bool retired = false, const QString& state = QStringLiteral("正常使用")) {
        data.db().execute(
            QStringLiteral("insert into SETs(F_code, F_name, F_type, F_useDept, F_useFlag, F_useStatus, "
                           "F_memo1) values(?, ?, ?, ?, ?, ?, ?)"),
            {code, name, type, dept, retired ? 1 : 0, state, QStringLiteral("备注") + code});
        data.db().execute(QStringLiteral("update SETs set F_mainID = F_ID where F_mainID is null"));
        SortKeys::fillTable(data.db(), QStringLiteral("SETs"));
    }
    // flag chooses the tree, as "type" does in listFollowsTreesAndValueList; path goes to
    // F_likecode in the same form that items store in F_type.
    void addNode(const QString& flag, const QString& code, const QString& name, const QString& path) {
        data.db().execute(
            QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) values(?,?,?,?)"),
            {code, name, path, flag});
    }
};

// Counts the presses of S that reach the control it watches.
struct KeyCounter : QObject {
    int presses = 0;
    // Returning false lets every event continue to the watched control; presses of S are counted
    // whatever the modifiers.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_S)
            ++presses;
        return false;
    }
};

// Searches the whole tree for an exact name and returns the first match, or nullptr when there is
// none.
QStandardItem* findNode(TreeCodeView* tree, const QString& name) {
    const QList<QStandardItem*> found = tree->codes().findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

void TestTFrmMain::listFollowsSearchBarAndSwitch() {
    Fixture f;
    f.addItem(QStringLiteral("A-001"), QStringLiteral("数控车床"), {}, {});
    f.addItem(QStringLiteral("A-002"), QStringLiteral("立式钻床"), {}, {});
    f.addItem(QStringLiteral("B-001"), QStringLiteral("旧车床"), {}, {}, true);
    f.window->refreshList();
    // B-001 is retired, so by default only the two others are listed.
    QCOMPARE(f.shown(), 2);
    QCOMPARE(f.browser()->countText(), QStringLiteral("设备总数： 2 个"));

    EquipmentSearchBar* bar = f.window->searchBar();
    bar->setField(QStringLiteral("设备名称"));
    bar->valueBox()->insert(QStringLiteral("车"));
    // Only 数控车床 matches 车 while retired items stay hidden; 旧车床 also matches but is retired.
    QCOMPARE(f.shown(), 1);
    bar->setIncludeRetired(true);
    f.window->refreshList();
    // refreshList follows setIncludeRetired before counting, and the retired 旧车床 now joins the
    // match.
    QCOMPARE(f.shown(), 2);
    bar->setField(QStringLiteral("设备编号"));
    bar->setValue(QStringLiteral("a-"));
    // Lower-case "a-" still finds A-001 and A-002, so the code match ignores case; B-001 does not
    // contain it.
    QCOMPARE(f.shown(), 2);
    bar->setValue(QStringLiteral("A-001'"));
    // A trailing quote finds nothing and no message is shown, so the value reaches the query as
    // text.
    QCOMPARE(f.shown(), 0);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestTFrmMain::listFollowsTreesAndValueList() {
    Fixture f;
    // The nodes form 机床 with the child 车床 and the sibling 机床附件; the items sit under 机床\车床, under
    // 机床 (the idle one) and under 机床附件.
    f.addNode(QStringLiteral("type"), QStringLiteral("001"), QStringLiteral("机床"),
              QStringLiteral("\\\\机床"));
    f.addNode(QStringLiteral("type"), QStringLiteral("001001"), QStringLiteral("车床"),
              QStringLiteral("\\\\机床\\车床"));
    f.addNode(QStringLiteral("type"), QStringLiteral("002"), QStringLiteral("机床附件"),
              QStringLiteral("\\\\机床附件"));
    f.addItem(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("\\\\机床\\车床"), {});
    f.addItem(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("\\\\机床"), {}, false,
              QStringLiteral("闲置"));
    f.addItem(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("\\\\机床附件"), {});
    NavigationPane* pane = f.window->navigationPane();
    pane->loadTrees();
    f.window->refreshList();
    QCOMPARE(f.shown(), 3);

    TreeCodeView* types = pane->typeTree();
    types->setCurrentNode(findNode(types, QStringLiteral("机床")));
    // Choosing a node does not filter; only the double click does.
    QCOMPARE(f.shown(), 3);
    Q_EMIT types->doubleClicked(types->currentIndex());
    // 机床 lists 甲 and 乙, taking in its child's item but leaving out 机床附件, whose path begins with
    // the same characters.
    QCOMPARE(f.shown(), 2);
    types->setCurrentNode(types->codes().item(0));
    Q_EMIT types->doubleClicked(types->currentIndex());
    // The model's top row, double-clicked, brings back all three items.
    QCOMPARE(f.shown(), 3);

    pane->setListType(QStringLiteral("设备状态"));
    QTableWidget* values = pane->valueList();
    // Row 0 reads 全部 and clears the filter when clicked, so the search for 闲置 starts at row 1.
    QCOMPARE(values->item(0, 1)->text(), QStringLiteral("全部"));
    int idle = -1;
    for (int row = 1; row < values->rowCount(); ++row) {
        if (values->item(row, 1)->text() == QStringLiteral("闲置"))
            idle = row;
    }
    QVERIFY(idle > 0);
    pane->clickValueRow(idle);
    // Only 乙 was stored as 闲置.
    QCOMPARE(f.shown(), 1);
    pane->clickValueRow(0);
    QCOMPARE(f.shown(), 3);
}

void TestTFrmMain::advancedQueryReplacesTheFiltersUntilReleased() {
    Fixture f;
    f.addItem(QStringLiteral("1"), QStringLiteral("甲"), {}, {});
    f.addItem(QStringLiteral("2"), QStringLiteral("乙"), {}, {});
    // The hook returns a statement with a bound parameter in place of the dialog; while it is in
    // force only code 2 is listed and the button is drawn with a red style.
    f.window->askAdvancedQuery = [] {
        return SqlStatement{QStringLiteral("select * from SETs where F_code = ?"), {QStringLiteral("2")}};
    };
    f.window->setAdvancedQuery(true);
    QVERIFY(f.window->searchBar()->isAdvancedDown());
    QVERIFY(f.window->searchBar()->advancedButton()->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(f.shown(), 1);
    f.window->setAdvancedQuery(false);
    QVERIFY(!f.window->searchBar()->isAdvancedDown());
    QCOMPARE(f.shown(), 2);

    // An empty statement counts as cancelled: the button stays up and the previous filters still
    // apply, so both items remain.
    f.window->askAdvancedQuery = [] { return SqlStatement{}; };
    f.window->setAdvancedQuery(true);
    QVERIFY(!f.window->searchBar()->isAdvancedDown());
    QCOMPARE(f.shown(), 2);
}

void TestTFrmMain::keysRunVisibleCommandsAndLeaveTypingAlone() {
    Fixture f;
    f.addItem(QStringLiteral("1"), QStringLiteral("甲"), {}, {});
    f.window->refreshList();
    QCOMPARE(f.shown(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->activateWindow();
    QLineEdit* box = f.window->searchBar()->valueBox();
    KeyCounter reached;
    // The filter shows whether a key reached the box or was taken first by a command.
    box->installEventFilter(&reached);
    box->setFocus();

    // Delete while typing deletes a character; the item stays and nothing is asked.
    f.window->searchBar()->setField(QStringLiteral("设备名称"));
    box->setText(QStringLiteral("甲乙"));
    // The cursor sits between the two characters, so Delete removes the second one and leaves 甲.
    box->setCursorPosition(1);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QStringLiteral("甲"));
    QVERIFY(f.messages.shown().isEmpty());

    // A key whose command is hidden goes on to the control.
    f.window->commands().setVisible(CommandId::Delete, false);
    reached.presses = 0;
    // Ctrl+S is the key of Delete, as the question below shows; with Delete hidden it reaches the
    // box once.
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(reached.presses, 1);
    QVERIFY(f.messages.shown().isEmpty());

    // A visible command takes its key before the control.
    f.window->commands().setVisible(CommandId::Delete, true);
    QCOMPARE(f.shown(), 1);
    reached.presses = 0;
    // The scripted No answers the coming question, so the item is kept.
    f.messages.answer(Messages::No);
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    // The visible command takes Ctrl+S, so the box sees no press and exactly one question is
    // shown.
    QCOMPARE(reached.presses, 0);
    QCOMPARE(f.messages.shown().size(), 1);
    QVERIFY(f.messages.lastText().contains(QStringLiteral("真的要删除当前设备“甲”的相关资料吗？")));

    // Delete in the list deletes the current item after the question.
    QTableView* view = f.browser()->grid()->view();
    view->setFocus();
    f.messages.clear();
    f.messages.answer(Messages::No);
    // Plain Delete in the list raises the same question; answered No, the item stays.
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.shown(), 1);
}

void TestTFrmMain::deleteRemovesTheCurrentItemAfterTheQuestion() {
    Fixture f;
    f.addItem(QStringLiteral("1"), QStringLiteral("甲"), {}, {});
    f.addItem(QStringLiteral("2"), QStringLiteral("乙"), {}, {});
    f.window->refreshList();
    QCOMPARE(f.shown(), 2);
    // The second row is made current; that 甲 alone remains after Yes shows it held 乙.
    f.browser()->moveTo(1);
    f.messages.answer(Messages::Yes);
    QVERIFY(f.window->commands().trigger(CommandId::Delete));
    QCOMPARE(f.shown(), 1);
    QCOMPARE(f.data.services().queryText(QStringLiteral("select F_name from SETs")), QStringLiteral("甲"));
}

void TestTFrmMain::batchChangeSetsThePathOfSelectedItems() {
    Fixture f;
    for (int i = 1; i <= 4; ++i)
        f.addItem(QString::number(i), QStringLiteral("设备%1").arg(i), {}, QStringLiteral("\\\\旧部门"));
    f.window->refreshList();
    QCOMPARE(f.shown(), 4);
    QTableView* view = f.browser()->grid()->view();
    view->selectionModel()->clearSelection();
    // selectRow makes row 1 current, and the select call adds row 3 without moving the cursor,
    // which is why the current id stays 2 after the change.
    view->selectRow(1);
    view->selectionModel()->select(view->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The new path is returned only for the title 使用部门, so a prompt under any other title gets an
    // empty answer.
    f.window->equipmentCommands().askPath = [](const QString& title) {
        return title == QStringLiteral("使用部门") ? QStringLiteral("\\\\新部门\\一车间") : QString();
    };
    f.messages.answer(Messages::Yes);
    QVERIFY(f.window->commands().trigger(CommandId::ChangeDepartment));
    QCOMPARE(f.messages.shown().first().text, QStringLiteral("真的要改变当前所选设备的使用部门吗？"));
    QCOMPARE(f.data.services().queryInt(QStringLiteral("select count(*) from SETs where F_useDept = ?"),
                                        {QStringLiteral("\\\\新部门\\一车间")}),
             2);
    QCOMPARE(f.data.services().queryText(QStringLiteral("select group_concat(F_code) from (select F_code "
                                                        "from SETs where F_useDept = ? order by F_code)"),
                                         {QStringLiteral("\\\\新部门\\一车间")}),
             QStringLiteral("2,4"));
    // The list is read again; the changed items stay selected and the cursor stays on its item.
    QCOMPARE(f.shown(), 4);
    // Codes 2 and 4 moved, so two rows have the new department; after the reload both stay
    // selected and the current item is unchanged.
    QCOMPARE(f.browser()->selectedIds(), (QList<qint64>{2, 4}));
    QCOMPARE(f.browser()->currentId(), 2);
}

void TestTFrmMain::batchChangeUnderAnAdvancedQueryCountsWhatIsListed() {
    Fixture f;
    for (int i = 1; i <= 4; ++i)
        f.addItem(QString::number(i), QStringLiteral("设备%1").arg(i), QStringLiteral("\\\\旧类型"), {});
    // The advanced query lists the items whose type begins with the old path; the change then
    // moves the item on row 2 to a type outside it.
    f.window->askAdvancedQuery = [] {
        return SqlStatement{QStringLiteral("select * from SETs where F_type like ?"),
                            {QStringLiteral("\\\\旧类型%")}};
    };
    f.window->setAdvancedQuery(true);
    QCOMPARE(f.shown(), 4);
    QTableView* view = f.browser()->grid()->view();
    view->selectionModel()->clearSelection();
    view->selectRow(2);
    f.window->equipmentCommands().askPath = [](const QString&) { return QStringLiteral("\\\\新类型"); };
    f.messages.answer(Messages::Yes);
    QVERIFY(f.window->commands().trigger(CommandId::ChangeType));
    QCOMPARE(f.data.services().queryInt(QStringLiteral("select count(*) from SETs where F_type like ?"),
                                        {QStringLiteral("\\\\旧类型%")}),
             3);
    // The list is read again under the same advanced query, so 4 items become 3, both in the count
    // and in the model's rows.
    QCOMPARE(f.shown(), 3);
    QCOMPARE(f.browser()->model()->rowCount(), 3);
}

void TestTFrmMain::titleClickSortsAndMemoColumnsKeepTheOrder() {
    Fixture f;
    f.addItem(QStringLiteral("1"), QStringLiteral("丙"), {}, {});
    f.addItem(QStringLiteral("2"), QStringLiteral("甲"), {}, {});
    f.addItem(QStringLiteral("3"), QStringLiteral("乙"), {}, {});
    f.window->refreshList();
    QCOMPARE(f.shown(), 3);
    DataGrid* grid = f.browser()->grid();
    const int code = grid->columnOfField(QStringLiteral("F_code"));
    // The first click on the code column sorts ascending (id 1 first) and the second descending
    // (id 3 first).
    Q_EMIT grid->titleClicked(code);
    QCOMPARE(f.shown(), 3);
    QCOMPARE(f.browser()->idAt(0), 1);
    Q_EMIT grid->titleClicked(code);
    QCOMPARE(f.shown(), 3);
    QCOMPARE(f.browser()->idAt(0), 3);
    const int memo = grid->columnOfField(QStringLiteral("F_memo1"));
    // A click on the memo column keeps the order, with id 3 still first, yet the column still gets
    // a sort marker.
    Q_EMIT grid->titleClicked(memo);
    QCOMPARE(f.shown(), 3);
    QCOMPARE(f.browser()->idAt(0), 3);
    QVERIFY(grid->sortMarker(memo).has_value());
}

void TestTFrmMain::sortAppliesEveryKeyAndCancelKeepsTheOrder() {
    Fixture f;
    f.addItem(QStringLiteral("2"), QStringLiteral("甲"), {}, {});
    f.addItem(QStringLiteral("0"), QStringLiteral("乙"), {}, {});
    f.addItem(QStringLiteral("1"), QStringLiteral("甲"), {}, {});
    f.addItem(QStringLiteral("3"), QStringLiteral("乙"), {}, {});
    f.window->refreshList();
    QCOMPARE(f.shown(), 4);
    // Calls shown() in the loop condition, so each row is read only after any reload has finished.
    const auto order = [&f] {
        QList<qint64> ids;
        for (int row = 0; row < f.shown(); ++row)
            ids << f.browser()->idAt(row);
        return ids;
    };
    // Names by pinyin (甲 jia before 乙 yi), ties of the name by the number, descending.
    f.browser()->applySortText(QStringLiteral("f_name ASC,f_code DESC,"));
    // Ids 1 to 4 hold codes 2, 0, 1 and 3; 甲 (ids 1 and 3) comes first, ordered by code descending
    // as 2 then 1, giving 1, 3, and then 乙 gives codes 3 and 0, which is 4, 2. The trailing comma
    // in the sort text is accepted.
    const QList<qint64> sorted{1, 3, 4, 2};
    QCOMPARE(order(), sorted);

    // 取消 leaves the order as it is.
    QTimer::singleShot(0, qApp, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            qobject_cast<QDialog*>(dialog)->reject();
    });
    QVERIFY(f.window->commands().trigger(CommandId::Sort));
    QCOMPARE(order(), sorted);
}

void TestTFrmMain::exportWritesEveryListedRowInTheListOrder() {
    Fixture f;
    QStringList listed; // the items the filter below selects
    {
        // One transaction covers the 600 inserts together with the update and sort-key work that
        // each addItem runs.
        Transaction transaction(f.data.db());
        for (int n = 0; n < 600; ++n) {
            const QString code = QStringLiteral("E-%1").arg(n, 3, 10, QLatin1Char('0'));
            // Every fourth number is a drill, so 600 - 150 = 450 lathes match 车; for example,
            // E-000 is a drill and E-001 is a lathe.
            const bool lathe = n % 4 != 0;
            f.addItem(code, lathe ? QStringLiteral("车床") : QStringLiteral("钻床"), {}, {});
            // Prepending builds listed in descending code order, the order that the two clicks on
            // the code column give.
            if (lathe)
                listed.prepend(code);
        }
        QVERIFY(transaction.commit());
    }
    f.window->searchBar()->setField(QStringLiteral("设备名称"));
    f.window->searchBar()->setValue(QStringLiteral("车"));
    QCOMPARE(f.shown(), 450);
    DataGrid* grid = f.browser()->grid();
    const int code = grid->columnOfField(QStringLiteral("F_code"));
    Q_EMIT grid->titleClicked(code);
    Q_EMIT grid->titleClicked(code);
    QCOMPARE(f.shown(), 450);

    QString written;
    // The hook points the exporter at the fixture's temporary folder and replaces the opener, so
    // the file's path is recorded instead of opened; returning true reports success.
    f.window->equipmentCommands().configureExport = [&](GridExporter& exporter) {
        exporter.setFolder(f.dir.path());
        exporter.setOpener([&written](const QString& path) {
            written = path;
            return true;
        });
    };
    f.window->equipmentCommands().exportList();
    QVERIFY(f.messages.shown().isEmpty());
    const SheetReader sheet(written);
    QVERIFY(sheet.isValid());
    QVERIFY(code >= 0 && code < 26);
    // Letters stand for columns only up to the 26th, which the check above ensures; the sheet's
    // row 1 holds titles, so data starts at row 2.
    const QString letter(QChar(u'A' + code));
    for (int row = 0; row < listed.size(); ++row)
        QCOMPARE(sheet.cell(letter + QString::number(row + 2)).text, listed.at(row));
    // No cell follows the last listed row, so nothing beyond the 450 listed items was written.
    QVERIFY(!sheet.has(letter + QString::number(listed.size() + 2)));
}

void TestTFrmMain::failedListReadSaysSoAndShowsWhatIsListed() {
    Fixture f;
    f.addItem(QStringLiteral("A-001"), QStringLiteral("车床"), {}, {});
    f.addItem(QStringLiteral("A-002"), QStringLiteral("钻床"), {}, {});
    f.window->refreshList();
    QCOMPARE(f.shown(), 2);

    const SqlStatement broken{QStringLiteral("SELECT * FROM SETs WHERE no_such_column = 1"), {}};
    f.browser()->setStatement(broken);
    // A statement that fails leaves the list empty with a zero count and shows one error with the
    // open-failure text.
    QCOMPARE(f.shown(), 0);
    QCOMPARE(f.browser()->countText(), QStringLiteral("设备总数： 0 个"));
    QCOMPARE(f.messages.texts(), QStringList{DataServices::openFailedText()});
    QCOMPARE(f.messages.shown().first().kind, Messages::Error);
    f.browser()->setStatement(broken);
    QCOMPARE(f.shown(), 0);
    // Setting the same failing statement again adds no message.
    QCOMPARE(f.messages.shown().size(), 1);

    f.window->refreshList();
    QCOMPARE(f.shown(), 2);
    f.browser()->setStatement(broken);
    QCOMPARE(f.shown(), 0);
    // After a good read, the next failure is reported again, which makes two messages in all.
    QCOMPARE(f.messages.shown().size(), 2);
}

// The engine's check runs in the background once the window shows; a fault it finds is reported.
void TestTFrmMain::databaseIsCheckedAfterShowing() {
    Fixture f;
    DatabaseQuickCheck* check = f.window->databaseCheck();
    QVERIFY(check);
    // Waits until the background check has finished on the fresh database, which must report
    // nothing.
    QTRY_VERIFY(!check->isRunning());
    QVERIFY(f.messages.shown().isEmpty());

    // The administrator may restore: the backup window is offered.
    bool backupWindowShown = false;
    f.window->prepareBackupWindow = [&](TFrmDataBack&) { backupWindowShown = true; };
    // Emitting finished with a fault text stands in for a fault found by the check; the admin gets
    // a question quoting it, and the backup window is prepared.
    Q_EMIT check->finished(QStringLiteral("Page 42: btreeInitPage() returns error code 11"));
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().kind, Messages::Question);
    QVERIFY(f.messages.lastText().contains(QStringLiteral("Page 42")));
    QVERIFY(backupWindowShown);

    // An operator without the right to restore is told to have it done.
    backupWindowShown = false;
    f.messages.clear();
    f.signIn(QStringLiteral("clerk"), {201});
    // Rights are applied to the command registry again so the window acts for the clerk, who gets
    // an error and no backup window.
    RightsApplier::apply(f.data.services(), f.window->commands());
    Q_EMIT check->finished(QStringLiteral("Page 42: btreeInitPage() returns error code 11"));
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().kind, Messages::Error);
    QVERIFY(!backupWindowShown);
}

// A database that cannot be written is opened read-only, and the main window says at its first showing
// that changes are not possible.
void TestTFrmMain::readOnlyDatabaseIsAnnounced() {
    QTemporaryDir dir;
    ProgramFolder folder(dir.filePath(QStringLiteral("程序")));
    QVERIFY(folder.create());
    ScriptedMessages messages;
    {
        // The creating DataModule is destroyed at the end of its scope, before readOnly is built
        // and the database is opened a second time.
        DataModule maker(folder, messages);
        QString error;
        QVERIFY2(maker.createDatabaseIn(folder.defaultDataFolder(), &error), qPrintable(error));
    }
    const ReadOnlyAccess readOnly(folder.root(), folder.defaultDataFolder());
    QVERIFY(readOnly.isValid());
    DataModule data(folder, messages);
    QCOMPARE(data.connect(), DataModule::OpenResult::Opened);
    QVERIFY(data.db().isReadOnly());
    // The operator name is set directly on the session, which stands in for signing in.
    data.session().operatorName = QStringLiteral("admin");
    TFrmMain window(data);
    window.show();
    // The read-only notice comes from the first showing and is the only message.
    window.runFirstShowing();
    QCOMPARE(messages.texts(), QStringList{DataModule::readOnlyText()});
    QCOMPARE(messages.shown().first().kind, Messages::Information);
    messages.answer(Messages::Yes);
    window.close();
}

void TestTFrmMain::networkDatabaseRemembersTheChoiceForTheNextStart() {
    Fixture f;
    const QString inUse = f.data.db().filePath();
    // Reloads the configuration so the value is read as last written, then converts native
    // separators so it compares with paths written with slashes.
    const auto ds = [&f] {
        f.data.config().reload();
        return QDir::fromNativeSeparators(
            f.data.config().value(QStringLiteral("config"), QStringLiteral("ds")));
    };
    const QString chosen = f.dir.filePath(QStringLiteral("新的 数据"));
    f.window->prepareDatabaseDialog = [&](DatabaseConnectionDialog& dialog) {
        dialog.setFolder(chosen);
        dialog.createNew();
    };
    f.window->chooseNetworkDatabase();
    // createNew makes a database file in the chosen folder, and the setting keeps that folder with
    // a trailing slash.
    QVERIFY(QFileInfo::exists(ProgramFolder::databaseFileIn(chosen)));
    QCOMPARE(ds(), chosen + QLatin1Char('/'));

    // A refused server leaves the setting as it was; cancelling too. The database in use stays open.
    f.window->prepareDatabaseDialog = [](DatabaseConnectionDialog& dialog) {
        dialog.showServer(true);
        dialog.setServer(DatabaseAddress::server(QStringLiteral("127.0.0.1"), 1, QStringLiteral("register"),
                                                 QStringLiteral("clerk")));
        dialog.connectToChoice();
    };
    f.window->chooseNetworkDatabase();
    QCOMPARE(ds(), chosen + QLatin1Char('/'));
    QCOMPARE(f.data.db().filePath(), inUse);
    // The refused server shows no message here, and the database in use and the setting are both
    // unchanged.
    QVERIFY(f.messages.shown().isEmpty());
}

// "设备配件" in the menu "编辑" and on the toolbar opens the parts catalogue, placed, modal.
void TestTFrmMain::partsCommandOpensTheCatalogue() {
    Fixture f;
    QAction* button = nullptr;
    // The toolbar action is found by its caption; if several share it, the last one is used.
    for (QAction* action : f.window->toolBar()->actions()) {
        if (action->text() == QStringLiteral("设备配件"))
            button = action;
    }
    QVERIFY(button);
    QString opened;
    // The timer runs inside the modal loop that the trigger starts; it records the window's title
    // and rejects the window, so trigger returns.
    QTimer::singleShot(0, [&opened] {
        if (auto* window = qobject_cast<TfrmGoodSet*>(QApplication::activeModalWidget())) {
            opened = window->windowTitle();
            window->reject();
        }
    });
    button->trigger();
    QCOMPARE(opened, QStringLiteral("配件资料管理"));
    QVERIFY(f.messages.shown().isEmpty());
}

void TestTFrmMain::grabMainWindow() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    // Writes nothing unless TRSETS_GRAB_DIR is set.
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    // A thousand demonstration items with retired items included and the type tree expanded give a
    // full picture; the short wait lets painting finish before the grab.
    Fixture f(1000);
    f.window->resize(1400, 900);
    f.window->navigationPane()->setCurrentIndex(1);
    f.window->navigationPane()->typeTree()->expandAll();
    f.window->searchBar()->setIncludeRetired(true);
    f.window->refreshList();
    f.browser()->waitUntilLoaded();
    QTest::qWait(200);
    QVERIFY(f.window->grab().save(out + QStringLiteral("/main-list.png")));
}

QTEST_MAIN(TestTFrmMain)
#include "tst_tfrmmain.moc"
