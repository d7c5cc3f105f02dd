/*
 * Runs the command-line entry point inside the test process with captured output and error text,
 * against real database files in temporary folders. Each test builds a register with init or demo,
 * changes it directly through Database where needed, and then runs commands. Expected exit
 * statuses are 0 for success, 1 for an operation that fails (an existing target, a damaged or
 * missing database) and 2 for wrong command-line words.
 */
#include "CommandLine.h"
#include "app/DataModule.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "support/ReadOnlyAccess.h"
#include "support/ScriptedMessages.h"
#include "support/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// The command-line mode as an administrator uses it: each command's output and exit status.
class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initCheckBackupAndExport();
    void newDatabaseIgnoresStaleCompanionFiles();
    // Supplies, for each row, a damaging statement with the text check must print and the text an
    // open must print.
    void checkNamesWhatIsWrong_data();
    void checkNamesWhatIsWrong();
    void readOnlyDatabaseIsCheckedAndExported();
    void copyIntoNewFile();
    void restorePutsABackupInPlace();
    // Supplies each row's command words and expected exit status.
    void failuresExitNonZero_data();
    void failuresExitNonZero();
};

namespace {

// One invocation: its exit status and everything it wrote to its output and error streams.
struct Run {
    int status = 0;
    QString out;
    QString err;
};

Run run(const QStringList& words) {
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The first word stands for the program name, as argv does, so words holds only the command
    // and its options.
    r.status = CommandLine(QStringList{QStringLiteral("trsets")} + words).run(out, err);
    return r;
}

} // namespace

void TestCommandLine::initCheckBackupAndExport() {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("程序"));
    // A home folder with a non-ASCII name, so every command is run on such a path.
    Run r = run({QStringLiteral("init"), QStringLiteral("--home"), home});
    QCOMPARE(r.status, 0);
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/data/trSETs.db")));
    // A second init on the same home exits 1: init does not overwrite an existing register.
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 1);

    r = run({QStringLiteral("check"), QStringLiteral("--home"), home});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(QStringLiteral("完整性：ok")));

    const QString copy = dir.filePath(QStringLiteral("copy.back"));
    r = run({QStringLiteral("backup"), QStringLiteral("--home"), home, QStringLiteral("--to"), copy});
    QCOMPARE(r.status, 0);
    QVERIFY(QFileInfo::exists(copy));
    // A backup onto an existing file also exits 1.
    QCOMPARE(
        run({QStringLiteral("backup"), QStringLiteral("--home"), home, QStringLiteral("--to"), copy}).status,
        1);

    {
        // The block closes this connection before the export runs.
        Database db;
        QVERIFY(db.open(home + QStringLiteral("/data/trSETs.db")));
        // Of the three rows, C-3 has F_useFlag 1. The export is expected to leave it out and
        // report 2.
        QVERIFY(db.execute(QStringLiteral("insert into SETs(F_code, F_name, F_amount, F_buyDate, F_useFlag) "
                                          "values('B-2', '车床', 3, '1900-08-14', 0), ('A-1', '钻床', 1.5, "
                                          "'2024-05-06', 0), ('C-3', '停用的', 1, '2024-01-01', 1)")));
    }
    const QString sheet = dir.filePath(QStringLiteral("list.xlsx"));
    r = run({QStringLiteral("export"), QStringLiteral("setmain"), sheet, QStringLiteral("--home"), home});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("2 台设备")));
    const SheetReader read(sheet);
    QVERIFY(read.isValid());
    QCOMPARE(read.cell(QStringLiteral("A1")).text, QStringLiteral("设备编号"));
    // A-1 is inserted second but is expected in row 2, so the export is in code order. B-2's name
    // then lands in B3.
    QCOMPARE(read.cell(QStringLiteral("A2")).text, QStringLiteral("A-1"));
    QCOMPARE(read.cell(QStringLiteral("B3")).text, QStringLiteral("车床"));
    QCOMPARE(read.cell(QStringLiteral("I3")).text, QString());
    // Row 4 is empty: one header row and two data rows.
    QCOMPARE(read.cell(QStringLiteral("A4")).text, QString());

    // An existing file is replaced only when asked.
    {
        Database db;
        QVERIFY(db.open(home + QStringLiteral("/data/trSETs.db")));
        // D-4 is added so that a rewritten file would show it in A4.
        QVERIFY(db.execute(QStringLiteral("insert into SETs(F_code, F_useFlag) values('D-4', 0)")));
    }
    r = run({QStringLiteral("export"), QStringLiteral("setmain"), sheet, QStringLiteral("--home"), home});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("--force")), qPrintable(r.err));
    // The refused export leaves the old file as it was, still without a fourth row.
    QCOMPARE(SheetReader(sheet).cell(QStringLiteral("A4")).text, QString());
    r = run({QStringLiteral("export"), QStringLiteral("setmain"), sheet, QStringLiteral("--home"), home,
             QStringLiteral("--force")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("3 台设备")));
    QCOMPARE(SheetReader(sheet).cell(QStringLiteral("A4")).text, QStringLiteral("D-4"));

    // The database in use is never a target, --force or not.
    const QString database = home + QStringLiteral("/data/trSETs.db");
    // Both the database file and its -wal companion are refused as export targets.
    for (const QString& target : {database, database + QStringLiteral("-wal")}) {
        r = run({QStringLiteral("export"), QStringLiteral("setmain"), target, QStringLiteral("--home"), home,
                 QStringLiteral("--force")});
        QCOMPARE(r.status, 1);
        QVERIFY(!r.err.isEmpty());
    }
    // After the refused exports the register still passes check.
    QCOMPARE(run({QStringLiteral("check"), QStringLiteral("--home"), home}).status, 0);
}

// The log and index files of an earlier database of the same name would be replayed into the new one.
void TestCommandLine::newDatabaseIgnoresStaleCompanionFiles() {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    // The old register, in a separate home, supplies the companion files.
    QCOMPARE(
        run({QStringLiteral("init"), QStringLiteral("--home"), dir.filePath(QStringLiteral("old"))}).status,
        0);
    const QString target = home + QStringLiteral("/data/trSETs.db");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/data")));
    {
        Database old;
        QVERIFY(old.open(dir.filePath(QStringLiteral("old/data/trSETs.db"))));
        // With automatic checkpoints off, the 50 inserts stay in the -wal file instead of moving
        // into the main file.
        QVERIFY(old.execute(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        for (int i = 0; i < 50; ++i)
            QVERIFY(old.execute(QStringLiteral("insert into SETs(F_code, F_name) values(?, '旧设备')"), {i}));
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY(QFile::copy(old.filePath() + suffix, target + suffix));
    }
    // init creates trSETs.db beside the stale -wal and -shm files copied in above.
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
    const Run check = run({QStringLiteral("check"), QStringLiteral("--home"), home});
    QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
    Database db;
    QVERIFY(db.open(target));
    // Zero rows shows that none of the 50 old inserts reached the new register.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from SETs")).toInt(), 0);
}

void TestCommandLine::checkNamesWhatIsWrong_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("checkSays");
    QTest::addColumn<QString>("openSays");
    // No open message is checked for this row, so the backup step below is skipped.
    QTest::newRow("a column missing") << QStringLiteral("ALTER TABLE SETs DROP COLUMN F_spec")
                                      << QStringLiteral("缺少的列：SETs.F_spec") << QString();
    QTest::newRow("a newer version")
        << QStringLiteral("UPDATE trsets_meta SET F_value = '99' WHERE F_key = 'schema_version'")
        << QStringLiteral("数据库的版本是 99")
        << QStringLiteral("本程序只能打开版本 1 到 %1 的数据库").arg(Schema::currentVersion());
    const QString noVersion =
        QStringLiteral("无法读取数据库的版本（本程序使用版本 %1）").arg(Schema::currentVersion());
    // Deleting every meta row removes the schema version; check and open are expected to print the
    // same text.
    QTest::newRow("no version") << QStringLiteral("DELETE FROM trsets_meta") << noVersion << noVersion;
}

// Every column the program uses is looked for, and a database of another version names the versions.
void TestCommandLine::checkNamesWhatIsWrong() {
    QFETCH(QString, damage);
    QFETCH(QString, checkSays);
    QFETCH(QString, openSays);
    QTemporaryDir dir;
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--home"), dir.path()}).status, 0);
    {
        Database db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("data/trSETs.db"))));
        // If the damaging statement itself fails, the engine's error is shown.
        QVERIFY2(db.execute(damage), qPrintable(db.lastError()));
    }
    const Run check = run({QStringLiteral("check"), QStringLiteral("--home"), dir.path()});
    QCOMPARE(check.status, 1);
    // check reports the problem on its output stream and exits 1.
    QVERIFY2(check.out.contains(checkSays), qPrintable(check.out));
    QVERIFY(check.out.contains(QStringLiteral("数据库有问题")));
    if (!openSays.isEmpty()) {
        // backup must open the database, so its error text shows what an open says about the
        // damage.
        const Run backup = run({QStringLiteral("backup"), QStringLiteral("--home"), dir.path(),
                                QStringLiteral("--to"), dir.filePath(QStringLiteral("copy.back"))});
        QCOMPARE(backup.status, 1);
        QVERIFY2(backup.err.contains(openSays), qPrintable(backup.err));
    }
}

// A database that cannot be written is opened read-only: it can be checked and exported, and the
// check says that changes are not possible.
void TestCommandLine::readOnlyDatabaseIsCheckedAndExported() {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("程序"));
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The output folder is opened up so the export can write into it while ReadOnlyAccess may be
    // acting as another user.
    QFile::setPermissions(out, QFileDevice::Permissions(0x7777));
    const QString data = home + QStringLiteral("/data");
    // Listed before and compared after, so any file created or removed in the data folder by the
    // read-only commands fails the test.
    const QStringList filesBefore = QDir(data).entryList(QDir::Files);
    {
        // Scoped, so the user and the folder permissions are restored before the final comparison.
        ReadOnlyAccess readOnly(home, data);
        QVERIFY(readOnly.isValid());
        const Run check = run({QStringLiteral("check"), QStringLiteral("--home"), home});
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
        // The check output includes the text DataModule gives for a read-only database.
        QVERIFY(check.out.contains(DataModule::readOnlyText()));
        const QString sheet = out + QStringLiteral("/list.xlsx");
        const Run exported =
            run({QStringLiteral("export"), QStringLiteral("setmain"), sheet, QStringLiteral("--home"), home});
        QVERIFY2(exported.status == 0, qPrintable(exported.err));
        QVERIFY(QFileInfo::exists(sheet));
    }
    QCOMPARE(QDir(data).entryList(QDir::Files), filesBefore);
}

void TestCommandLine::copyIntoNewFile() {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    // demo with --items 40 makes a register whose copy the test expects to report and hold 40 SETs
    // rows.
    QCOMPARE(run({QStringLiteral("demo"), QStringLiteral("--home"), home, QStringLiteral("--items"),
                  QStringLiteral("40")})
                 .status,
             0);
    const QString target = dir.filePath(QStringLiteral("副本.db"));
    Run r = run({QStringLiteral("copy"), QStringLiteral("--home"), home, QStringLiteral("--to"), target});
    QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
    QVERIFY2(r.out.contains(QStringLiteral("SETs：40 行，核对无误")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("已复制")));
    {
        Database db;
        QVERIFY(db.open(target));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from SETs")).toInt(), 40);
    }
    // A second copy onto the same target exits 1 with an already-exists error.
    r = run({QStringLiteral("copy"), QStringLiteral("--home"), home, QStringLiteral("--to"), target});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("已经存在")), qPrintable(r.err));
}

// restore checks the file, keeps the register it replaces and says where.
void TestCommandLine::restorePutsABackupInPlace() {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("程序"));
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--home"), home}).status, 0);
    const QString database = home + QStringLiteral("/data/trSETs.db");
    // Each helper opens its own connection and closes it on return, so no connection stays open
    // while a command runs.
    const auto addCode = [&](const QString& name) {
        Database db;
        return db.open(database) &&
               db.execute(QStringLiteral("insert into t_code(F_type, F_name) values('test', ?)"), {name});
    };
    // -1 when the database cannot be opened, a value no comparison below accepts.
    const auto codes = [&] {
        Database db;
        return db.open(database)
                   ? db.scalar(QStringLiteral("select count(*) from t_code where F_type = 'test'")).toInt()
                   : -1;
    };
    // One code exists before the backup and a second is added after, so a restore shows as the
    // count going from 2 to 1.
    QVERIFY(addCode(QStringLiteral("one")));
    const QString backup = dir.filePath(QStringLiteral("dp20261213.back"));
    QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--home"), home, QStringLiteral("--to"), backup})
                 .status,
             0);
    QVERIFY(addCode(QStringLiteral("two")));

    const QString text = dir.filePath(QStringLiteral("notes.back"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a register");
    notes.close();
    // A text file with a .back name is refused with status 1, and the register keeps both codes.
    Run r = run({QStringLiteral("restore"), text, QStringLiteral("--home"), home});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("所选文件不能用于恢复")), qPrintable(r.err));
    QCOMPARE(codes(), 2);

    r = run({QStringLiteral("restore"), backup, QStringLiteral("--home"), home});
    QCOMPARE(r.status, 0);
    QCOMPARE(codes(), 1);
    // The replaced register is kept in the data folder as trSETs-before-restore-*.db, and its name
    // must appear in the output.
    const QString kept = QDir(home + QStringLiteral("/data"))
                             .entryList({QStringLiteral("trSETs-before-restore-*.db")}, QDir::Files)
                             .value(0);
    QVERIFY(!kept.isEmpty());
    QVERIFY2(r.out.contains(kept), qPrintable(r.out));
    QCOMPARE(run({QStringLiteral("check"), QStringLiteral("--home"), home}).status, 0);
}

void TestCommandLine::failuresExitNonZero_data() {
    // Rows ending in --home get the test's temporary folder as its value, so they name an
    // existing, empty folder.
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("status");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
    QTest::newRow("unknown option") << QStringList{QStringLiteral("check"), QStringLiteral("--bogus")} << 2;
    QTest::newRow("--to without backup")
        << QStringList{QStringLiteral("check"), QStringLiteral("--to"), QStringLiteral("x")} << 2;
    QTest::newRow("--force without export")
        << QStringList{QStringLiteral("backup"), QStringLiteral("--force"), QStringLiteral("--home")} << 2;
    QTest::newRow("restore without a file")
        << QStringList{QStringLiteral("restore"), QStringLiteral("--home")} << 2;
    QTest::newRow("restore of two files") << QStringList{QStringLiteral("restore"), QStringLiteral("a"),
                                                         QStringLiteral("b"), QStringLiteral("--home")}
                                          << 2;
    QTest::newRow("export without a file")
        << QStringList{QStringLiteral("export"), QStringLiteral("setmain")} << 2;
    // check on a home with no database is a failed operation, exit 1, not a usage error.
    QTest::newRow("check without database")
        << QStringList{QStringLiteral("check"), QStringLiteral("--home")} << 1;
    QTest::newRow("backup without database")
        << QStringList{QStringLiteral("backup"), QStringLiteral("--home")} << 1;
    // An empty --home value and a blank --to value both count as usage errors.
    QTest::newRow("empty --home") << QStringList{QStringLiteral("check"), QStringLiteral("--home"), QString()}
                                  << 2;
    QTest::newRow("blank --to") << QStringList{QStringLiteral("backup"), QStringLiteral("--to"),
                                               QStringLiteral(" "), QStringLiteral("--home")}
                                << 2;
    QTest::newRow("copy without --to") << QStringList{QStringLiteral("copy"), QStringLiteral("--home")} << 2;
    QTest::newRow("--server with --home")
        << QStringList{QStringLiteral("check"), QStringLiteral("--server"),
                       QStringLiteral("postgresql://u@h/db"), QStringLiteral("--home")}
        << 2;
    // An address that carries a password is expected to be refused as a usage error.
    QTest::newRow("password in the address")
        << QStringList{QStringLiteral("init"), QStringLiteral("--server"),
                       QStringLiteral("postgresql://u:pw@h/db")}
        << 2;
    QTest::newRow("--server with backup") << QStringList{QStringLiteral("backup"), QStringLiteral("--server"),
                                                         QStringLiteral("postgresql://u@h/db")}
                                          << 2;
    QTest::newRow("copy onto an incomplete address")
        << QStringList{QStringLiteral("copy"), QStringLiteral("--to"), QStringLiteral("postgresql://h"),
                       QStringLiteral("--home")}
        << 2;
    // detail2 is expected to be refused as a grid export can name.
    QTest::newRow("export of another grid")
        << QStringList{QStringLiteral("export"), QStringLiteral("detail2"), QStringLiteral("x.xlsx"),
                       QStringLiteral("--home")}
        << 2;
}

void TestCommandLine::failuresExitNonZero() {
    QFETCH(QStringList, words);
    QFETCH(int, status);
    QTemporaryDir dir;
    // Appending the folder keeps a missing --home value from becoming the usage error the row is
    // about.
    if (words.last() == QStringLiteral("--home"))
        words << dir.path();
    const Run r = run(words);
    QCOMPARE(r.status, status);
    // Every failure must also explain itself on the error stream.
    QVERIFY(!r.err.isEmpty());
}

// A main without a GUI application, since the command-line mode opens no windows.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
