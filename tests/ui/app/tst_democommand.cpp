/*
 * Tests the `trsets demo` command: argument checks, the free-space check, filling a new register
 * once, and what happens when a demo is interrupted or raced. Most cases run CommandLine
 * in-process through run(), which collects both output streams into strings. The two race cases
 * start this same test binary again with TST_DEMO_RUN_COMMAND set. main() then hands the arguments
 * to CommandLine instead of QTest, so the child can be killed or overtaken mid-fill. The helpers
 * bytesIn, contentOf and itemsIn look at the data folder the command leaves behind.
 */
#include "CommandLine.h"
#include "app/ProgramFolder.h"
#include "db/Database.h"
#include "demo/DemoData.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

class TestDemoCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillsANewDatabaseOnce();
    void refusesFaultyArguments_data();
    void refusesFaultyArguments();
    void freeSpaceIsCheckedFirst_data();
    void freeSpaceIsCheckedFirst();
    void interruptedDemoLeavesNoRegister();
    void registerMadeDuringADemoIsKept();
};

namespace {

// Exit status plus everything one command wrote to its normal and error streams.
struct Run {
    int status;
    QString out;
    QString err;
};

// Prepends "trsets" as the program name because CommandLine takes a whole argument list, with the
// program first as in main's arguments; both streams write straight into the returned strings.
Run run(const QStringList& arguments) {
    Run result{};
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CommandLine command(QStringList{QStringLiteral("trsets")} + arguments);
    result.status = command.run(out, err);
    return result;
}

// The environment variable that makes this test program run the command line given as its arguments,
// as the program does, so that a test can interrupt a demo in a process of its own.
const char* const runCommandVariable = "TST_DEMO_RUN_COMMAND";

// Starts `trsets demo` for that many items in a process of its own.
void startDemo(QProcess& process, const QString& home, int items) {
    // Starts from the system environment so the child keeps PATH and the like, then adds only the
    // marker variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(runCommandVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // The executable is this test program; seeing the variable, its main() runs the command line
    // instead of the tests.
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("demo"), QStringLiteral("--home"), home, QStringLiteral("--items"),
                   QString::number(items)});
}

// The bytes of every file in the folder: the register being filled under its temporary name, and its
// log.
qint64 bytesIn(const QString& folder) {
    // Sums sizes of regular and hidden files directly in the folder, not in subfolders; a missing
    // folder gives 0.
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        bytes += file.size();
    return bytes;
}

// Yields the SHA-256 digest of the file, or an empty array when it cannot be opened, so callers
// can compare contents and tell a missing file apart.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// Returns -1 when the file cannot be opened, distinct from 0 for a register with no items.
int itemsIn(const QString& file) {
    Database db;
    return db.open(file) ? db.scalar(QStringLiteral("SELECT count(*) FROM SETs")).toInt() : -1;
}

} // namespace

void TestDemoCommand::fillsANewDatabaseOnce() {
    QTemporaryDir home;
    const QStringList arguments{
        QStringLiteral("demo"),     QStringLiteral("--home"),      home.path(),
        QStringLiteral("--items"),  QStringLiteral("50"),          QStringLiteral("--parts"),
        QStringLiteral("30"),       QStringLiteral("--movements"), QStringLiteral("300"),
        QStringLiteral("--events"), QStringLiteral("400")};
    // Asks for 50 items, 30 parts, 300 movements and 400 events, then checks each count landed in
    // the tables.
    const Run first = run(arguments);
    QCOMPARE(first.status, 0);
    QVERIFY2(first.out.contains(QStringLiteral("已建立演示数据库")), qPrintable(first.out));

    // Derives the database path through ProgramFolder from the home folder, the same path the
    // command writes.
    const QString file = ProgramFolder::databaseFileIn(ProgramFolder(home.path()).defaultDataFolder());
    {
        // Opened inside its own block so the connection is closed before the second run touches
        // the file.
        Database db;
        QVERIFY(db.open(file));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM SETs")).toInt(), 50);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t_goods")).toInt(), 30);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t_GoodJTHrec")).toInt(), 300);
        // Events are spread over four record tables, so their counts are summed to match the 400
        // requested.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM T_BGrec) + (SELECT count(*) FROM "
                                     "T_BYmain) + (SELECT count(*) FROM T_WXmain) + (SELECT count(*) FROM "
                                     "T_SGrec)"))
                .toInt(),
            400);
    }
    QVERIFY2(first.out.contains(QStringLiteral("400 条事件记录")), qPrintable(first.out));
    // Identical arguments now exit 1, not 2: the arguments are valid, but the database already
    // exists and is left alone.
    const Run second = run(arguments);
    QCOMPARE(second.status, 1);
    QVERIFY2(second.err.contains(QStringLiteral("数据库已经存在")), qPrintable(second.err));
}

void TestDemoCommand::refusesFaultyArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    // Every row must be refused at argument checking (status 2); counts above the ten-million
    // limit, up to INT_MAX, are covered, as are demo options given to init.
    QTest::newRow("no count") << QStringList{QStringLiteral("demo")};
    QTest::newRow("count not a number")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("many")};
    QTest::newRow("negative count") << QStringList{QStringLiteral("demo"), QStringLiteral("--items"),
                                                   QStringLiteral("-5")};
    QTest::newRow("more than ten million")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("10000001")};
    QTest::newRow("largest integer") << QStringList{QStringLiteral("demo"), QStringLiteral("--items"),
                                                    QStringLiteral("2147483647")};
    QTest::newRow("no parts") << QStringList{QStringLiteral("demo"), QStringLiteral("--items"),
                                             QStringLiteral("5"), QStringLiteral("--parts"),
                                             QStringLiteral("0")};
    QTest::newRow("movements not a number")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("5"),
                       QStringLiteral("--movements"), QStringLiteral("many")};
    QTest::newRow("events not a number")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("5"),
                       QStringLiteral("--events"), QStringLiteral("many")};
    QTest::newRow("events without items")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("0"),
                       QStringLiteral("--events"), QStringLiteral("10")};
    QTest::newRow("events for another command")
        << QStringList{QStringLiteral("init"), QStringLiteral("--events"), QStringLiteral("5")};
    QTest::newRow("parts for another command")
        << QStringList{QStringLiteral("init"), QStringLiteral("--parts"), QStringLiteral("5")};
    QTest::newRow("count for another command")
        << QStringList{QStringLiteral("init"), QStringLiteral("--items"), QStringLiteral("5")};
}

// Faulty arguments stop before anything is created.
void TestDemoCommand::refusesFaultyArguments() {
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    // --home is always appended so even refused runs name a folder whose database file can be
    // checked afterwards.
    const Run result = run(arguments + QStringList{QStringLiteral("--home"), home.path()});
    QCOMPARE(result.status, 2);
    QVERIFY(!result.err.isEmpty());
    QVERIFY(
        !QFileInfo::exists(ProgramFolder::databaseFileIn(ProgramFolder(home.path()).defaultDataFolder())));
}

void TestDemoCommand::freeSpaceIsCheckedFirst_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<qint64>("events");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<bool>("enough");
    // mostItems is the exact byte need for the largest demo; rows one byte below and exactly at it
    // show that available equal to needed counts as enough.
    const qint64 mostItems = DemoData::bytesNeeded(DemoData::maximumItems);
    QTest::newRow("ten million on a disk with 1 GB free")
        << DemoData::maximumItems << qint64(0) << (qint64(1) << 30) << false;
    QTest::newRow("ten million, one byte short")
        << DemoData::maximumItems << qint64(0) << mostItems - 1 << false;
    QTest::newRow("ten million, just enough") << DemoData::maximumItems << qint64(0) << mostItems << true;
    // Zero items on a disk with zero bytes free is expected to be refused too.
    QTest::newRow("no items on a full disk") << 0 << qint64(0) << qint64(0) << false;
    QTest::newRow("fifty items on a disk with 1 GB free") << 50 << qint64(0) << (qint64(1) << 30) << true;
    // 1000 items alone are small, but five million events raise the need past 1 GiB, so events
    // must enter the estimate.
    QTest::newRow("five million events on a disk with 1 GB free")
        << 1000 << qint64(5'000'000) << (qint64(1) << 30) << false;
}

// The register of ten million items needs tens of gigabytes; a disk without them is refused before
// anything is written, with what is needed and what is free.
void TestDemoCommand::freeSpaceIsCheckedFirst() {
    QFETCH(int, items);
    QFETCH(qint64, events);
    QFETCH(qint64, available);
    QFETCH(bool, enough);
    // Guards the premise: the largest demo needs over 20 GiB (20 << 30), so the 1 GiB row is a
    // real shortage.
    QVERIFY(DemoData::bytesNeeded(DemoData::maximumItems) > (qint64(20) << 30));
    QString error;
    // Free space is passed in directly, so no disk is queried and "/data" only appears in the
    // message.
    QCOMPARE(CommandLine::enoughSpaceFor(items, events, available, QStringLiteral("/data"), &error), enough);
    if (enough) {
        QVERIFY(error.isEmpty());
    } else {
        // The events clause appears only when events > 0; sizes are whole MiB by integer division,
        // e.g. 1 << 30 free reads as 1024 MB.
        const QString records = events > 0 ? QStringLiteral("和 %1 条事件记录").arg(events) : QString();
        QVERIFY2(error.startsWith(QStringLiteral("磁盘空间不足：%1 台演示设备%2约需 %3 MB")
                                      .arg(items)
                                      .arg(records)
                                      .arg(DemoData::bytesNeeded(items, events) / (1024 * 1024))),
                 qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("只剩 %1 MB").arg(available / (1024 * 1024))),
                 qPrintable(error));
    }
}

// A demo killed while it fills the register leaves nothing under the database's name, and a new demo
// then makes the register.
void TestDemoCommand::interruptedDemoLeavesNoRegister() {
    QTemporaryDir home;
    const QString dataFolder = ProgramFolder(home.path()).defaultDataFolder();
    const QString file = ProgramFolder::databaseFileIn(dataFolder);
    QProcess demo;
    // A fifth of the largest demo makes filling last long enough to be killed part-way.
    startDemo(demo, home.path(), DemoData::maximumItems / 5);
    QVERIFY(demo.waitForStarted());
    // Waits up to 120 s until more than 4 MiB sits in the folder, showing the fill is well under
    // way.
    QTRY_VERIFY_WITH_TIMEOUT(bytesIn(dataFolder) > 4 * 1024 * 1024, 120000);
    // QProcess::kill stops the child at once, so no cleanup in the command gets to run.
    demo.kill();
    QVERIFY(demo.waitForFinished());
    QVERIFY(!QFileInfo::exists(file));

    // A fresh in-process demo in the same home must succeed despite leftover files and hold
    // exactly 20 items.
    const Run again = run({QStringLiteral("demo"), QStringLiteral("--home"), home.path(),
                           QStringLiteral("--items"), QStringLiteral("20")});
    QCOMPARE(again.status, 0);
    QCOMPARE(itemsIn(file), 20);
}

// A register made under the database's name while a demo fills its own (another administrator's
// init) stays as it was: the demo does not replace it and says so.
void TestDemoCommand::registerMadeDuringADemoIsKept() {
    QTemporaryDir home;
    const QString dataFolder = ProgramFolder(home.path()).defaultDataFolder();
    const QString file = ProgramFolder::databaseFileIn(dataFolder);
    QProcess demo;
    startDemo(demo, home.path(), 50'000);
    QVERIFY(demo.waitForStarted());
    // Once any file appears the demo is filling; init then creates the register under the real
    // name before the demo finishes.
    QTRY_VERIFY_WITH_TIMEOUT(bytesIn(dataFolder) > 0, 60000);
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--home"), home.path()}).status, 0);
    // Digest of init's register, compared after the demo ends to show it was not replaced.
    const QByteArray made = contentOf(file);
    QVERIFY(!made.isEmpty());

    // The demo may take up to 240 s to reach its end and report failure with exit code 1.
    QVERIFY(demo.waitForFinished(240000));
    QCOMPARE(demo.exitCode(), 1);
    QVERIFY(QString::fromUtf8(demo.readAllStandardError()).contains(QStringLiteral("填写演示数据失败")));
    QCOMPARE(contentOf(file), made);
    // Init's register holds no items, so none of the demo's rows reached it.
    QCOMPARE(itemsIn(file), 0);
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(runCommandVariable)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        // QCoreApplication::arguments() starts with the executable path, which stands where
        // "trsets" stands in run().
        return CommandLine(QCoreApplication::arguments()).run(out, err);
    }
    TestDemoCommand test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_democommand.moc"
