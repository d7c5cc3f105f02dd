/*
 * Tests BackupService end to end on a real database file: the daily file's name and once-a-day
 * rule, the schedule modes, creating the backup folder after asking, copies made while another
 * connection writes, refusing to overwrite, rewriting a damaged daily file, compaction, and a
 * replacement killed part-way. Each test builds its own TestDatabase with a temporary folder, a
 * clock to fix and a messages stub that records prompts and gives answers. The backup folder is
 * set in SysInfo before the service is used. main doubles as the child process that the kill test
 * starts.
 */
#include "app/BackupService.h"
#include "db/DatabaseFileCheck.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>

class TestBackupService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void autoBackupMakesOneFilePerDay();
    void modeDecidesByWeekdayAndDayOfMonth_data();
    void modeDecidesByWeekdayAndDayOfMonth();
    void missingFolderIsCreatedOnlyWhenTheOperatorAgrees();
    void folderThatCannotBeCreatedIsReported();
    void backupWhileAnotherConnectionWritesIsSound();
    void backupNeverOverwrites();
    void damagedFileOfTheDayIsWrittenAgain_data();
    void damagedFileOfTheDayIsWrittenAgain();
    void compactionReopensTheDatabaseInUse();
    void killedReplacementLeavesTheEarlierBackup();
};

namespace {

// The folder name holds a blank, so every backup path in these tests has a space in it.
QString backupFolder(TestDatabase& t) {
    return t.dir.filePath(QStringLiteral("backup here"));
}

void useBackupFolder(TestDatabase& t, const QString& folder) {
    // The tests rely on the service reading its folder from SysInfo.F_BakPath, so the row is
    // updated before the service runs.
    QVERIFY(t.db.execute(QStringLiteral("update SysInfo set F_BakPath = ?"), {folder}));
}

} // namespace

void TestBackupService::autoBackupMakesOneFilePerDay() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(QDir().mkpath(backupFolder(t)));
    useBackupFolder(t, backupFolder(t));
    // With the clock fixed at 9:00 on the 7th, the daily file is "dp" followed by the yyyyMMdd
    // date and ".back", here dp20261207.back.
    t.clock.fix(QDateTime(QDate(2026, 12, 7), QTime(9, 0)));
    BackupService backup(t.services);
    QVERIFY(backup.autoBackup());
    const QString file = QDir(backupFolder(t)).filePath(QStringLiteral("dp20261207.back"));
    QVERIFY(QFileInfo::exists(file));
    const QDateTime written = QFileInfo(file).lastModified();

    // A write after the first backup, then a second run on the same day: it still returns true,
    // but the file keeps its modification time and stays the only one, so the day's copy is not
    // rewritten.
    QVERIFY(t.db.execute(QStringLiteral("insert into t_code(F_type, F_name) values('x', 'later')")));
    QVERIFY(backup.autoBackup());
    QCOMPARE(QFileInfo(file).lastModified(), written);
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::Files).size(), 1);

    // The next day gives a second file; across all three runs no message is shown.
    t.clock.fix(QDateTime(QDate(2026, 12, 8), QTime(9, 0)));
    QVERIFY(backup.autoBackup());
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::Files).size(), 2);
    QVERIFY(t.messages.shown().isEmpty());
}

// As the rows expect: mode 0 never runs, 1 runs on any day, 2 only on Mondays, 3 only on the 1st
// of a month, and any other value never.
void TestBackupService::modeDecidesByWeekdayAndDayOfMonth_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("runs");
    const QDate monday(2026, 12, 7);
    const QDate sunday(2026, 12, 6);
    const QDate tuesday(2026, 12, 8);
    const QDate first(2026, 12, 1);
    QTest::newRow("never") << 0 << monday << false;
    QTest::newRow("every start") << 1 << sunday << true;
    QTest::newRow("weekly on Monday") << 2 << monday << true;
    QTest::newRow("weekly on Sunday") << 2 << sunday << false;
    QTest::newRow("weekly on Tuesday") << 2 << tuesday << false;
    QTest::newRow("monthly on the first") << 3 << first << true;
    QTest::newRow("monthly on the second") << 3 << first.addDays(1) << false;
    QTest::newRow("unknown mode") << 7 << first << false;
}

void TestBackupService::modeDecidesByWeekdayAndDayOfMonth() {
    QFETCH(int, mode);
    QFETCH(QDate, day);
    QFETCH(bool, runs);
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(QDir().mkpath(backupFolder(t)));
    useBackupFolder(t, backupFolder(t));
    t.clock.fix(QDateTime(day, QTime(8, 0)));
    BackupService backup(t.services);
    QCOMPARE(backup.runsToday(mode), runs);
    // Run twice to show that a mode that runs still leaves one file, and one that doesn't leaves
    // none.
    backup.autoBackupForMode(mode);
    backup.autoBackupForMode(mode);
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::Files).size(), runs ? 1 : 0);
}

void TestBackupService::missingFolderIsCreatedOnlyWhenTheOperatorAgrees() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString folder = backupFolder(t) + QStringLiteral("/年/月");
    useBackupFolder(t, folder);
    BackupService backup(t.services);
    // On "No" the run fails and the missing two-level folder is not made; on "Yes" the whole path
    // is created and one file is written.
    t.messages.answer(Messages::No);
    QVERIFY(!backup.autoBackup());
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(t.messages.lastText(),
             QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！"));
    t.messages.answer(Messages::Yes);
    QVERIFY(backup.autoBackup());
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

void TestBackupService::folderThatCannotBeCreatedIsReported() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // A plain file stands where a parent folder must go, so creating the folder has to fail, and
    // the failure is reported as an error rather than a question.
    const QString blocker = t.dir.filePath(QStringLiteral("plain-file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = blocker + QStringLiteral("/sub");
    useBackupFolder(t, folder);
    BackupService backup(t.services);
    QVERIFY(!backup.autoBackup());
    QCOMPARE(t.messages.lastText(),
             QStringLiteral("目录") + folder + QStringLiteral(" 创建失败,请检测路径是否合法!"));
    QCOMPARE(t.messages.shown().last().kind, Messages::Error);
}

void TestBackupService::backupWhileAnotherConnectionWritesIsSound() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString path = t.db.filePath();
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // The writer uses its own connection and commits batches of 50 rows; the test waits for three
    // commits so the backup runs while writes go on.
    QThread* writer = QThread::create([&] {
        Database other;
        if (!other.open(path))
            return;
        while (!stop) {
            Transaction tx(other);
            for (int i = 0; i < 50; ++i)
                other.execute(QStringLiteral("insert into t_code(F_type, F_name) values('load', ?)"), {i});
            if (tx.commit())
                ++written;
        }
    });
    writer->start();
    while (written < 3)
        QThread::msleep(5);
    BackupService backup(t.services);
    const QString target = t.dir.filePath(QStringLiteral("copy.back"));
    QString error;
    const bool ok = backup.backupTo(target, &error);
    // The writer is stopped only after the copy returns, and is waited for before it is deleted.
    stop = true;
    writer->wait();
    delete writer;
    QVERIFY2(ok, qPrintable(error));

    Database copy;
    QVERIFY(copy.open(target));
    QCOMPARE(copy.scalar(copy.dialect().integrityCheck()).toString(), QStringLiteral("ok"));
    QCOMPARE(Schema::storedVersion(copy), Schema::currentVersion());
    const int rows = copy.scalar(QStringLiteral("select count(*) from t_code where F_type = 'load'")).toInt();
    // A whole number of 50-row batches shows the copy holds only committed transactions, never
    // part of one; the integrity check and schema version confirm it opens as a sound database.
    QCOMPARE(rows % 50, 0);
    QVERIFY(rows > 0);
}

void TestBackupService::backupNeverOverwrites() {
    TestDatabase t;
    QVERIFY(t.isValid());
    BackupService backup(t.services);
    const QString target = t.dir.filePath(QStringLiteral("copy.back"));
    // A second copy to the same target fails with error text, and a target in a folder that
    // doesn't exist fails too; backupTo does not create folders.
    QVERIFY(backup.backupTo(target));
    QString error;
    QVERIFY(!backup.backupTo(target, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!backup.backupTo(t.dir.filePath(QStringLiteral("no/such/folder/x.back")), &error));
}

void TestBackupService::damagedFileOfTheDayIsWrittenAgain_data() {
    QTest::addColumn<QByteArray>("left");
    // Leftovers that must not count as the day's backup: an empty file, the real database's first
    // 4096 bytes, and bytes that are no database.
    QTest::newRow("empty, from a backup killed part-way") << QByteArray();
    QTest::newRow("the first page only") << QByteArray("first page");
    QTest::newRow("another file") << QByteArray("not a database at all");
}

// A day's file counts only when it is a sound copy; the copy written is readable by its owner only
// and no temporary file stays behind.
void TestBackupService::damagedFileOfTheDayIsWrittenAgain() {
    QFETCH(QByteArray, left);
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(QDir().mkpath(backupFolder(t)));
    useBackupFolder(t, backupFolder(t));
    t.clock.fix(QDateTime(QDate(2026, 12, 7), QTime(9, 0)));
    BackupService backup(t.services);
    const QString file = QDir(backupFolder(t)).filePath(backup.dailyFileName());
    // The "first page" row is a marker, replaced here by the first 4096 bytes of the live database
    // file.
    if (left == "first page") {
        QFile database(t.db.filePath());
        QVERIFY(database.open(QIODevice::ReadOnly));
        left = database.read(4096);
    }
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(left);
    damaged.close();

    // An empty result from the check means the file is sound; the daily name being the only file
    // shows no .tmp stays, and the copy has no group or other read or write bits.
    QVERIFY(backup.autoBackup());
    QCOMPARE(DatabaseFileCheck::check(file), QString());
    QCOMPARE(QDir(backupFolder(t)).entryList(QDir::Files), QStringList{backup.dailyFileName()});
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
    QVERIFY(t.messages.shown().isEmpty());
}

void TestBackupService::compactionReopensTheDatabaseInUse() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // 200 rows of 200 characters, then deleted, leave free space for compact to give back;
    // afterwards t.db must be open again at the same path and still take writes.
    for (int i = 0; i < 200; ++i)
        QVERIFY(t.db.execute(QStringLiteral("insert into t_code(F_type, F_name) values('bulk', ?)"),
                             {QString(200, QLatin1Char('x'))}));
    QVERIFY(t.db.execute(QStringLiteral("delete from t_code where F_type = 'bulk'")));
    const QString path = t.db.filePath();
    BackupService backup(t.services);
    QVERIFY(backup.compact());
    QVERIFY(t.db.isOpen());
    QCOMPARE(t.db.filePath(), path);
    QVERIFY(t.db.execute(QStringLiteral("insert into t_code(F_type, F_name) values('after', 'compaction')")));
}

// A backup that replaces the file of the day is killed while it writes: the earlier file stays whole.
// The writer is this test program run again with the arguments below (see main).
void TestBackupService::killedReplacementLeavesTheEarlierBackup() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString file = t.dir.filePath(QStringLiteral("dp20261213.back"));
    BackupService backup(t.services);
    QVERIFY(backup.backupTo(file));
    const QByteArray earlier = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!earlier.isEmpty());
    // Enough rows that the copy takes a while.
    Transaction fill(t.db);
    const QString text(2000, QLatin1Char('x'));
    for (int i = 0; i < 60000; ++i)
        QVERIFY(t.db.execute(QStringLiteral("insert into LogRec(F_EmpName, F_OperType) values('bulk', ?)"),
                             {text}));
    QVERIFY(fill.commit());

    QProcess writer;
    // The child runs main's "--copy-over" branch and replaces the file with a fresh backup of the
    // same database.
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--copy-over"), t.db.filePath(), file});
    QVERIFY(writer.waitForStarted());
    // Killed as soon as its temporary file has content.
    const auto writing = [&] {
        for (const QFileInfo& info : QDir(t.dir.path()).entryInfoList({QStringLiteral("*.tmp")}, QDir::Files))
            if (info.size() > 0)
                return true;
        return false;
    };
    // Waits up to 60 s; if the child ends before its temporary file has content, the next check
    // fails instead of killing a finished process.
    QTRY_VERIFY_WITH_TIMEOUT(writing() || writer.state() == QProcess::NotRunning, 60000);
    QVERIFY2(writer.state() == QProcess::Running, "the copy ended before it could be killed");
    writer.kill();
    QVERIFY(writer.waitForFinished());

    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // After the kill the day's file is byte for byte the earlier copy and still passes the check.
    QCOMPARE(after.readAll(), earlier);
    QCOMPARE(DatabaseFileCheck::check(file), QString());
}

// Run with "--copy-over DATABASE FILE", the program replaces FILE by a backup of DATABASE, as the backup
// window does; otherwise it runs the tests.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Only exactly four arguments with "--copy-over" second take this branch; copyOn returns empty
    // text on success, which becomes exit code 0, otherwise 1.
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--copy-over"))
        return BackupService::copyOn(DatabaseAddress::file(arguments.at(2)), arguments.at(3), true).isEmpty()
                   ? 0
                   : 1;
    // Any other command line runs the tests, passing the arguments on to QTest.
    TestBackupService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backupservice.moc"
