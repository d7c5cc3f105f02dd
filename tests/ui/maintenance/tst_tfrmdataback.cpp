/*
 * Drives the backup window against a signed-in administrator's register with the clock fixed, so
 * each day's backup goes to one predictable file. Each test builds its own Fixture, which points
 * the stored backup folder at a folder under the temporary directory that does not exist yet.
 * Answers queued in the message stub steer the window's yes/no questions in the order they are
 * asked. Results are checked by opening backup files as databases and counting SETs rows, and by
 * the last message shown. The restore tests swap the window's access-code, file-choice and
 * program-end hooks for lambdas so that no real dialog opens.
 */
#include "app/DataModule.h"
#include "db/DatabaseFileCheck.h"
#include "main/EquipmentBrowser.h"
#include "main/TFrmMain.h"
#include "maintenance/TDlgSelectPath.h"
#include "maintenance/TFrmDataBack.h"
#include "support/ui/MainWindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

// The backup window as the administrator uses it: backups of the day, restoring a backup under the
// open main window, and keeping the folder and the automatic mode.
class TestTFrmDataBack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondBackupOfTheDayReplacesTheFirstOnlyWhenAsked();
    void restoreNeedsTheCodeAndAGoodFile_data();
    void restoreNeedsTheCodeAndAGoodFile();
    void restoredRegisterShowsInTheMainWindow();
    void savingKeepsFolderAndMode();
    void folderChooserOpensAtTheStartFolder();
    void grabWindows();
};

namespace {

struct Fixture : MainWindowFixture {
    Fixture() {
        signIn(QStringLiteral("admin"));
        // Fixing the clock makes the dated backup file name predictable, and it must match the
        // name todaysFile builds or every count check on that file fails.
        data.clock().fix(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        data.db().execute(QStringLiteral("update SysInfo set F_BakPath = ?"), {backupFolder()});
    }
    // The folder name has non-ASCII characters and a space, so path handling is exercised beyond
    // plain ASCII names.
    QString backupFolder() const { return dir.filePath(QStringLiteral("备份 目录")); }
    QString todaysFile() const { return QDir(backupFolder()).filePath(QStringLiteral("dp20261213.back")); }
    bool addItem(const QString& code) {
        return data.db().execute(QStringLiteral("insert into SETs(F_code, F_name) values(?, '车床')"),
                                 {code});
    }
    // Returns -1 when the file cannot be opened, so a missing or broken backup fails a count
    // comparison instead of passing it.
    int itemsIn(const QString& file) {
        Database copy;
        if (!copy.openUnchanging(file))
            return -1;
        return copy.scalar(QStringLiteral("select count(*) from SETs")).toInt();
    }
};

} // namespace

void TestTFrmDataBack::secondBackupOfTheDayReplacesTheFirstOnlyWhenAsked() {
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.addItem(QStringLiteral("A-1")));
    TFrmDataBack window(f.data);
    QCOMPARE(window.folderBox()->text(), f.backupFolder());

    // A missing folder is made when the operator agrees; no compaction.
    f.messages.answer(Messages::Yes);
    f.messages.answer(Messages::No);
    QVERIFY(window.backup());
    QCOMPARE(f.itemsIn(f.todaysFile()), 1);
    QCOMPARE(f.messages.lastText(), QStringLiteral("数据备份成功！"));
    QCOMPARE(f.messages.shown().size(), 3);

    QVERIFY(f.addItem(QStringLiteral("A-2")));
    f.messages.clear();
    // Today's file now exists, so backup asks before overwriting it; declining must leave the file
    // with one row even though A-2 is in the live register.
    f.messages.answer(Messages::No);
    QVERIFY(!window.backup());
    QVERIFY(f.messages.lastText().endsWith(QStringLiteral("真的要复盖当前备份吗？")));
    QCOMPARE(f.itemsIn(f.todaysFile()), 1);

    // The first Yes accepts the overwrite and the second answers the question declined in the
    // first run; the file then holds both rows.
    f.messages.answer(Messages::Yes);
    f.messages.answer(Messages::Yes);
    QVERIFY(window.backup());
    QCOMPARE(f.itemsIn(f.todaysFile()), 2);
    // Overwriting must leave a readable database, exactly one dated file in the folder, and the
    // live database still open.
    QVERIFY(DatabaseFileCheck::check(f.todaysFile()).isEmpty());
    QCOMPARE(QDir(f.backupFolder()).entryList(QDir::Files), QStringList{QStringLiteral("dp20261213.back")});
    QCOMPARE(f.messages.lastText(), QStringLiteral("数据备份成功！"));
    QVERIFY(f.data.db().isOpen());
}

// Each row makes restore stop at a different step: an empty code (a cancelled prompt), a wrong
// code, no file returned by the chooser, and a file that is not a database. An empty shown column
// means no message may appear at all.
void TestTFrmDataBack::restoreNeedsTheCodeAndAGoodFile_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cancelled") << QString() << QStringLiteral("backup") << QString();
    QTest::newRow("wrong code") << QStringLiteral("123456") << QStringLiteral("backup")
                                << QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！");
    QTest::newRow("no file chosen") << QStringLiteral("482957") << QString() << QString();
    QTest::newRow("not a database") << QStringLiteral("482957") << QStringLiteral("text")
                                    << QStringLiteral("恢复失败！");
}

void TestTFrmDataBack::restoreNeedsTheCodeAndAGoodFile() {
    QFETCH(QString, code);
    QFETCH(QString, file);
    QFETCH(QString, shown);
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(QDir().mkpath(f.backupFolder()));
    QString chosen;
    // The backup is taken before A-1 is added, so it holds 0 rows; a restore that went through
    // would drop the live count from 1 to 0, and the check at the end would catch it.
    if (file == QStringLiteral("backup")) {
        chosen = f.todaysFile();
        QVERIFY(f.data.backup().backupTo(chosen));
    } else if (file == QStringLiteral("text")) {
        chosen = f.dir.filePath(QStringLiteral("notes.back"));
        QFile text(chosen);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a register");
    }
    QVERIFY(f.addItem(QStringLiteral("A-1")));

    TFrmDataBack window(f.data);
    // The lambdas capture by reference, so they return this row's values when restore calls them.
    window.askAccessCode = [&] { return code; };
    window.askRestoreFile = [&](const QString&) { return chosen; };
    QVERIFY(!window.restore());
    if (shown.isEmpty())
        QVERIFY(f.messages.shown().isEmpty());
    else
        QVERIFY2(f.messages.lastText().startsWith(shown), qPrintable(f.messages.lastText()));
    // A count still at 1 proves nothing was restored.
    QCOMPARE(f.data.db().scalar(QStringLiteral("select count(*) from SETs")).toInt(), 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("系统备份及恢复"));
}

// The backup holds only A-1, and two more rows follow, so the browser must go from 3 rows to 1
// once the restore has run under the open main window.
void TestTFrmDataBack::restoredRegisterShowsInTheMainWindow() {
    Fixture f;
    QVERIFY(f.isValid());
    QVERIFY(f.addItem(QStringLiteral("A-1")));
    QVERIFY(QDir().mkpath(f.backupFolder()));
    QVERIFY(f.data.backup().backupTo(f.todaysFile()));
    QVERIFY(f.addItem(QStringLiteral("A-2")));
    QVERIFY(f.addItem(QStringLiteral("A-3")));
    f.openWindow();
    QCOMPARE(f.browser()->count(), 3);

    bool ended = false;
    QString offeredFolder;
    // The hook receives the window the main window opens for the command, so restore is driven
    // from inside that command.
    f.window->prepareBackupWindow = [&](TFrmDataBack& window) {
        window.askAccessCode = [] { return QStringLiteral("482957"); };
        window.askRestoreFile = [&](const QString& folder) {
            offeredFolder = folder;
            return f.todaysFile();
        };
        // Replacing endProgram lets the test see that declining the restart leaves the program
        // running.
        window.endProgram = [&] { ended = true; };
        f.messages.answer(Messages::Yes); // all data since the backup is lost
        f.messages.answer(Messages::No);  // no restart
        QVERIFY(window.restore());
    };
    f.window->commands().trigger(CommandId::BackupRestore);
    // The browser reloads after the restore, so the count is read only once loading has finished.
    f.browser()->waitUntilLoaded();
    QCOMPARE(f.browser()->count(), 1);
    QVERIFY(!ended);
    // Comparing as QDir ignores differences in path form, such as separators.
    QCOMPARE(QDir(offeredFolder), QDir(f.backupFolder()));
    QCOMPARE(f.messages.lastText(), QStringLiteral("数据恢复成功,重新启动当前程序吗？"));
}

void TestTFrmDataBack::savingKeepsFolderAndMode() {
    Fixture f;
    QVERIFY(f.isValid());
    // The session value must show up in the new window, so it is set before the window is built.
    f.data.session().backupMode = 2;
    TFrmDataBack window(f.data);
    QCOMPARE(window.backupMode(), 2);
    // The folder is kept as typed, blanks and all.
    const QString typed = QStringLiteral(" ") + f.backupFolder() + QStringLiteral(" ");
    window.folderBox()->setText(typed);

    // Declining to create the folder makes save fail and must not create it.
    f.messages.answer(Messages::No);
    QVERIFY(!window.save());
    QVERIFY(!QFileInfo::exists(f.backupFolder()));

    window.setBackupMode(3);
    QVERIFY(window.save());
    QVERIFY(QFileInfo(f.backupFolder()).isDir());
    QCOMPARE(f.messages.lastText(), QStringLiteral("当前软件设置更改成功！"));
    QCOMPARE(f.data.session().backupMode, 3);
    // The new mode must reach the session, the ibak config key and the stored path, and the path
    // keeps its surrounding blanks.
    QCOMPARE(f.data.config().intValue(QStringLiteral("config"), QStringLiteral("ibak")), 3);
    QCOMPARE(f.data.services().queryText(QStringLiteral("select F_BakPath from SysInfo")), typed);
}

void TestTFrmDataBack::folderChooserOpensAtTheStartFolder() {
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("备份"));
    QVERIFY(QDir().mkpath(start + QStringLiteral("/子目录")));
    TDlgSelectPath dialog(start);
    // The dialog opens at the start folder it was given, and the drive box is filled.
    QCOMPARE(QDir(dialog.folder()), QDir(start));
    QVERIFY(!dialog.driveBox()->currentText().isEmpty());
    dialog.setFolder(start + QStringLiteral("/子目录"));
    QCOMPARE(QDir(dialog.folder()), QDir(start + QStringLiteral("/子目录")));
}

void TestTFrmDataBack::grabWindows() {
    // Screenshots are written only when the variable names an output folder; otherwise the test is
    // skipped.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    Fixture f;
    TFrmDataBack window(f.data);
    window.show();
    QTest::qWait(100);
    QVERIFY(window.grab().save(out + QStringLiteral("/databack.png")));
    TDlgSelectPath chooser(f.dir.path());
    chooser.show();
    QTest::qWait(300);
    QVERIFY(chooser.grab().save(out + QStringLiteral("/selectpath.png")));
}

QTEST_MAIN(TestTFrmDataBack)
#include "tst_tfrmdataback.moc"
