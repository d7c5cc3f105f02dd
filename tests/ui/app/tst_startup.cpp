/*
 * Drives StartUp from connecting the database, through login, to the main window, and then checks
 * the window's first showing, its exit question and its view toggles. Each test builds a fresh
 * Fixture in a temporary program folder. The Fixture's chooser replaces the folder dialog: it
 * records each call in asked and replays a scripted list of answers. ScriptedMessages replaces the
 * message boxes, so a test sets its answer before the action that asks. Login is a callback handed
 * to StartUp; tests that don't script it pass nullptr, and run() still returns a window.
 */
#include "StartUp.h"
#include "app/DataModule.h"
#include "app/Product.h"
#include "common/MessageBox.h"
#include "common/TfrmSplash.h"
#include "main/NavigationPane.h"
#include "main/TFrmMain.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

// The way from start to the main window and back out, with the folder dialog and the login scripted.
class TestStartUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesTheDatabaseAndConnects();
    void databaseLostLaterAsksForTheFolder();
    void blankDsUsesTheDefaultFolder();
    void failedConnectionAsksForTheFolderUntilOneOpens();
    void cancellingTheFolderDialogEndsWithoutAWindow();
    void createChoiceMakesANewDatabaseInTheChosenFolder();
    void refusedLoginEndsTheProgram();
    void firstShowingSetsCaptionStatusBarAndBacksUp();
    // QtTest runs the test below once for each row this function adds.
    void exitQuestionDecidesWhetherTheWindowCloses_data();
    void exitQuestionDecidesWhetherTheWindowCloses();
    void viewTogglesShowAndHideTheBars();
    void grabWindows();
};

namespace {

// Members are built in declaration order, and each is built from the one above it: the folder
// lives in the temporary directory and the data module uses that folder. Reordering them would
// hand a member an object that isn't built yet.
struct Fixture {
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    ScriptedMessages messages;
    DataModule data{folder, messages};
    QStringList asked;

    // The body runs after every member is constructed, so the program folder exists on disk before
    // any test starts StartUp.
    Fixture() { folder.create(); }

    StartUp::DatabaseChooser chooser(QList<StartUp::Answer> answers) {
        // The answers are captured by value and the lambda is mutable, so each call takes the next
        // answer from its own copy. For example, with {Connect empty, Connect good} the first call
        // gets empty, the second gets good, and any further call gets a default Answer. The lambda
        // also captures this, so the Fixture must outlive the StartUp that holds it.
        return [this, answers](const QString& tried, const QString& reason) mutable {
            asked << tried + QStringLiteral(" | ") + reason;
            // A default Answer ends the start without a window, as
            // cancellingTheFolderDialogEndsWithoutAWindow shows. So an empty list behaves like a
            // cancelled dialog.
            return answers.isEmpty() ? StartUp::Answer{} : answers.takeFirst();
        };
    }
    void setDs(const QString& ds) {
        data.config().setValue(QStringLiteral("config"), QStringLiteral("ds"), ds);
    }
    QString ds() {
        // The value is reloaded before it is read, so the test sees what StartUp stored and not a
        // value read earlier.
        data.config().reload();
        return data.config().value(QStringLiteral("config"), QStringLiteral("ds"));
    }
};

} // namespace

// With nothing set up, the first start asks no question. It creates trSETs.db in the default data
// folder, stores the admin operator and writes the config file.
void TestStartUp::firstStartCreatesTheDatabaseAndConnects() {
    Fixture f;
    StartUp startUp(f.data, f.chooser({}), nullptr);
    std::unique_ptr<TFrmMain> window = startUp.run();
    QVERIFY(window);
    QVERIFY(f.asked.isEmpty());
    QVERIFY(f.data.db().isOpen());
    QVERIFY(QFileInfo::exists(f.folder.defaultDataFolder() + QStringLiteral("/trSETs.db")));
    // The query matches 'ADMIN' but expects the stored name to read back as lower-case admin.
    QCOMPARE(
        f.data.services().queryText(QStringLiteral("select F_Name from OperList where F_Name = 'ADMIN'")),
        QStringLiteral("admin"));
    QVERIFY(QFileInfo::exists(f.folder.configFile()));
}

void TestStartUp::databaseLostLaterAsksForTheFolder() {
    Fixture f;
    QVERIFY(StartUp(f.data, f.chooser({}), nullptr).connectDatabase());
    // The connection is closed first so that the database file and its -wal and -shm companions
    // can be removed.
    f.data.db().close();
    const QString file = f.folder.defaultDataFolder() + QStringLiteral("/trSETs.db");
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);

    // Once a database has existed, losing it does not recreate it silently. StartUp asks once,
    // gives the missing-file reason, and leaves no new file behind.
    StartUp startUp(f.data, f.chooser({}), nullptr);
    QVERIFY(!startUp.connectDatabase());
    QCOMPARE(f.asked.size(), 1);
    QVERIFY(f.asked.first().contains(QStringLiteral("数据库文件不存在")));
    QVERIFY(!QFileInfo::exists(file));
}

void TestStartUp::blankDsUsesTheDefaultFolder() {
    Fixture f;
    QString error;
    QVERIFY2(f.data.createDatabaseIn(f.folder.defaultDataFolder(), &error), qPrintable(error));
    // A ds made only of blanks counts as empty, so the default folder is used without asking.
    f.setDs(QStringLiteral("   "));
    StartUp startUp(f.data, f.chooser({}), nullptr);
    QVERIFY(startUp.connectDatabase());
    QVERIFY(f.asked.isEmpty());
    QCOMPARE(QFileInfo(f.data.db().filePath()).absolutePath(), f.folder.defaultDataFolder());
}

void TestStartUp::failedConnectionAsksForTheFolderUntilOneOpens() {
    Fixture f;
    // The folder name contains a blank and non-ASCII letters, so the path must survive both being
    // saved into ds and being opened.
    const QString good = f.dir.filePath(QStringLiteral("共享 数据"));
    QString error;
    QVERIFY2(f.data.createDatabaseIn(good, &error), qPrintable(error));
    const QString empty = f.dir.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    f.setDs(f.dir.filePath(QStringLiteral("missing")));

    // The stored ds points at a missing folder. The first answer is a folder with no database, so
    // StartUp asks again. The second answer opens, which makes two questions in asked.
    StartUp startUp(f.data, f.chooser({{StartUp::Choice::Connect, empty}, {StartUp::Choice::Connect, good}}),
                    nullptr);
    QVERIFY(startUp.connectDatabase());
    QCOMPARE(f.asked.size(), 2);
    QVERIFY(f.asked.first().startsWith(f.dir.filePath(QStringLiteral("missing"))));
    QVERIFY(f.asked.first().contains(QStringLiteral("数据库文件不存在")));
    QCOMPARE(QFileInfo(f.data.db().filePath()).absolutePath(), good);
    // The saved ds uses native separators and ends with a separator, so it is cleaned before it is
    // compared.
    QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(f.ds())), good);
    QVERIFY(f.ds().endsWith(QDir::separator()));
    QCOMPARE(startUp.splashText(), QStringLiteral("连接成功，正在登录 ..."));
}

void TestStartUp::cancellingTheFolderDialogEndsWithoutAWindow() {
    Fixture f;
    f.setDs(f.dir.filePath(QStringLiteral("missing")));
    bool loginAsked = false;
    // The login callback sets loginAsked, which shows whether login was ever reached.
    StartUp startUp(f.data, f.chooser({}), [&](TFrmMain&) { return loginAsked = true; });
    QVERIFY(!startUp.run());
    QCOMPARE(f.asked.size(), 1);
    QVERIFY(!loginAsked);
    QVERIFY(f.messages.shown().isEmpty());
    // A cancelled start shows no message and leaves the splash text empty.
    QVERIFY(startUp.splashText().isEmpty());
}

void TestStartUp::createChoiceMakesANewDatabaseInTheChosenFolder() {
    Fixture f;
    f.setDs(f.dir.filePath(QStringLiteral("missing")));
    const QString chosen = f.dir.filePath(QStringLiteral("new/place"));
    // Create builds the nested folder new/place when it does not exist yet and opens the new
    // database there.
    StartUp startUp(f.data, f.chooser({{StartUp::Choice::Create, chosen}}), nullptr);
    QVERIFY(startUp.connectDatabase());
    QCOMPARE(QFileInfo(f.data.db().filePath()).absolutePath(), chosen);
}

void TestStartUp::refusedLoginEndsTheProgram() {
    Fixture f;
    bool seenHidden = false;
    // Login runs before the window is shown. Returning false refuses the login, so run() returns
    // no window.
    StartUp startUp(f.data, f.chooser({}), [&](TFrmMain& w) {
        seenHidden = !w.isVisible();
        return false;
    });
    QVERIFY(!startUp.run());
    QVERIFY(seenHidden);
}

void TestStartUp::firstShowingSetsCaptionStatusBarAndBacksUp() {
    Fixture f;
    QString error;
    QVERIFY2(f.data.createDatabaseIn(f.folder.defaultDataFolder(), &error), qPrintable(error));
    // ibak set to 1 is read at start into session().backupMode.
    f.data.config().setValue(QStringLiteral("config"), QStringLiteral("ibak"), QStringLiteral("1"));
    StartUp startUp(f.data, f.chooser({}), [](TFrmMain& w) {
        w.data().session().operatorName = QStringLiteral("张三");
        return true;
    });
    std::unique_ptr<TFrmMain> window = startUp.run();
    QVERIFY(window);
    QCOMPARE(f.data.session().backupMode, 1);
    // The clock is set before the first showing, so both the status panel time and the backup file
    // name come from it. The file name is dp, then that day as year, month and day digits, then
    // .back.
    f.data.clock().fix(QDateTime(QDate(2026, 12, 12), QTime(10, 11, 12)));
    // runFirstShowing is called directly, because the window is never shown in this test.
    window->runFirstShowing();
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarnel设备管理软件 v2.08(企业版) "));
    QCOMPARE(window->statusPanelText(0), QStringLiteral(" 当前用户"));
    QCOMPARE(window->statusPanelText(1), QStringLiteral(" 张三"));
    QCOMPARE(window->statusPanelText(3), QStringLiteral(" 2026-12-12 10:11:12"));
    QCOMPARE(window->statusPanelText(4), QStringLiteral("Tarnel设备管理软件(工业版)"));
    // The backup lands in the folder that backupFolder derives from the F_BakPath stored in
    // SysInfo.
    const QString bakPath =
        f.folder.backupFolder(f.data.services().queryText(QStringLiteral("select F_BakPath from SysInfo")));
    QVERIFY(QFileInfo::exists(QDir(bakPath).filePath(QStringLiteral("dp20261212.back"))));
}

void TestStartUp::exitQuestionDecidesWhetherTheWindowCloses_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("how");
    // Three ways of leaving, each answered yes and no, make six rows.
    for (const QString& how :
         {QStringLiteral("exit command"), QStringLiteral("escape"), QStringLiteral("close")}) {
        QTest::addRow("yes, %s", qPrintable(how)) << int(Messages::Yes) << how;
        QTest::addRow("no, %s", qPrintable(how)) << int(Messages::No) << how;
    }
}

void TestStartUp::exitQuestionDecidesWhetherTheWindowCloses() {
    QFETCH(int, answer);
    QFETCH(QString, how);
    Fixture f;
    StartUp startUp(f.data, f.chooser({}), nullptr);
    std::unique_ptr<TFrmMain> window = startUp.run();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The answer is queued before the action, because the question is asked during the action.
    f.messages.answer(answer);
    if (how == QStringLiteral("exit command"))
        QVERIFY(window->commands().trigger(CommandId::Exit));
    else if (how == QStringLiteral("escape"))
        QTest::keyClick(window.get(), Qt::Key_Escape);
    else
        window->close();
    QCOMPARE(f.messages.lastText(), QStringLiteral("真的要退出“Tarnel设备管理软件 ”软件吗？"));
    QCOMPARE(f.messages.shown().last().kind, Messages::Question);
    // The window stays visible only when the answer is No, whichever of the three ways asked the
    // question.
    QCOMPARE(window->isVisible(), answer == Messages::No);
}

void TestStartUp::viewTogglesShowAndHideTheBars() {
    Fixture f;
    StartUp startUp(f.data, f.chooser({}), nullptr);
    std::unique_ptr<TFrmMain> window = startUp.run();
    window->show();
    window->setToolBarShown(false);
    window->setStatusBarShown(false);
    window->setNavigationShown(false);
    QVERIFY(!window->toolBar()->isVisible());
    QVERIFY(!window->statusBar()->isVisible());
    QVERIFY(!window->navigationPane()->isVisible());
    // After the three setters hide the bars, every action in the view menu must be unchecked, so
    // the menu follows the setters.
    for (QAction* a : window->menu(QStringLiteral("视图"))->actions())
        QVERIFY(!a->isChecked());
    window->setNavigationShown(true);
    QVERIFY(window->navigationPane()->isVisible());
    f.messages.answer(Messages::Yes);
}

void TestStartUp::grabWindows() {
    // Writes pictures of the real windows only when the environment variable names an output
    // folder. Otherwise the test is skipped.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    TfrmSplash splash;
    splash.show();
    splash.setStatus(QStringLiteral("正在连接数据库 ....."));
    QVERIFY(splash.grab().save(out + QStringLiteral("/splash.png")));

    Fixture f;
    StartUp startUp(f.data, f.chooser({}), nullptr);
    std::unique_ptr<TFrmMain> window = startUp.run();
    window->data().session().operatorName = QStringLiteral("admin");
    window->show();
    window->runFirstShowing();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->grab().save(out + QStringLiteral("/mainwindow.png")));

    // MessageBox().show blocks in its own modal loop, so the timer is started before it. The timer
    // fires inside that loop after 200 ms, grabs the active modal box and closes it, and that lets
    // show return.
    QTimer::singleShot(200, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box) {
            box->grab().save(out + QStringLiteral("/question.png"));
            box->close();
        }
    });
    MessageBox().show(Product::exitQuestion(), Messages::Question);
    // A second timer is needed for the second box, because the first timer has already fired.
    QTimer::singleShot(200, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box) {
            box->grab().save(out + QStringLiteral("/error.png"));
            box->close();
        }
    });
    MessageBox().show(QStringLiteral("操作失败，请检查数据连接... "), Messages::Error);
    f.messages.answer(Messages::Yes);
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
