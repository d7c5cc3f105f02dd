/*
 * Tests DatabaseRestore against a live register made by the Register helper. Each case puts marker
 * rows in t_code or SETs, takes a backup through DataModule, changes the rows, then restores and
 * reads the rows back to see which state is open. A refused file leaves the register open and
 * untouched. A good backup swaps the register even under an open list model and keeps a safety
 * copy. A failed reopen after the swap ends in RolledBack, and a use-lock mark of a live process
 * blocks the restore until that process ends.
 */
#include "app/DataModule.h"
#include "app/DatabaseRestore.h"
#include "db/DatabaseCreator.h"
#include "db/DatabaseUseLock.h"
#include "db/Schema.h"
#include "equipment/EquipmentListModel.h"
#include "support/ScriptedMessages.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

// Putting a backup in place of the register in use: refused files change nothing, a good one replaces
// the register under an open list, and a register that cannot be opened after the rename is undone.
class TestDatabaseRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedFilesLeaveTheRegisterUntouched_data();
    void refusedFilesLeaveTheRegisterUntouched();
    void goodBackupReplacesTheRegisterUnderAnOpenList();
    void failureAfterTheRenamePutsTheOldRegisterBack();
    void anotherRunningProgramKeepsTheFile();
};

namespace {

// A program folder whose register is a database file, or a database on the test server when the test
// runs there.
struct Register {
    // A constructor cannot use QVERIFY, so setup failures only leave valid false, and each test
    // checks r.valid first. On the server path the database is created, remembered and connected
    // in that order, and && stops at the first step that fails.
    Register() {
        if (!folder.create())
            return;
        if (TestServer::active()) {
            address = TestServer::createDatabase();
            QString error;
            valid = address.isValid() && DatabaseCreator::createOnServer(address, folder, &error) &&
                    data.rememberServer(address) && data.connect() == DataModule::OpenResult::Opened;
            return;
        }
        QString error;
        valid = data.createDatabaseIn(folder.defaultDataFolder(), &error) &&
                data.connect() == DataModule::OpenResult::Opened;
    }
    // Closes the connection first. A valid address means a server database was made, so it is
    // dropped and no database is left behind on the server.
    ~Register() {
        data.db().close();
        if (address.isValid())
            TestServer::dropDatabase(address.database());
    }
    // Rows tagged with F_type 'test' are the markers each case uses to tell which register is
    // open.
    bool addCode(const QString& name) {
        return data.db().execute(QStringLiteral("insert into t_code(F_type, F_name) values('test', ?)"),
                                 {name});
    }
    // Sorted by name, so comparisons such as {"after", "before"} do not depend on the order of
    // insertion.
    QStringList codes() {
        QStringList names;
        QSqlQuery query =
            data.db().run(QStringLiteral("select F_name from t_code where F_type = 'test' order by F_name"));
        while (query.next())
            names << query.value(0).toString();
        return names;
    }
    bool addItem(const QString& code) {
        return data.db().execute(QStringLiteral("insert into SETs(F_code, F_name) values(?, 'item')"),
                                 {code});
    }
    // A failed backup is only logged, and the path is returned anyway. A case that needs the file
    // then fails at its own restore or open check.
    QString backup(const QString& name) {
        const QString path = dir.filePath(name);
        QString error;
        if (!data.backup().backupTo(path, &error))
            qWarning() << error;
        return path;
    }

    // Order matters: folder is built from dir's path, and data from folder and messages. Members
    // are destroyed in reverse, so data is gone before dir removes the files.
    QTemporaryDir dir;
    ProgramFolder folder{dir.filePath(QStringLiteral("程序"))};
    ScriptedMessages messages;
    DataModule data{folder, messages};
    DatabaseAddress address;
    bool valid = false;
};

// A restore whose first opening of the restored register fails, as an upgrade that cannot be done would.
class FailingReopen : public DatabaseRestore {
public:
    using DatabaseRestore::DatabaseRestore;
    // Counts reopen calls. Only the first call fails with "injected"; later calls go to
    // DatabaseRestore::reopen unchanged.
    int attempts = 0;

protected:
    bool reopen(QString* error) override {
        if (++attempts == 1) {
            *error = QStringLiteral("injected");
            return false;
        }
        return DatabaseRestore::reopen(error);
    }
};

// True only when the file opened and every byte was written; a short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// Four kinds of refused file. For the newer-schema and missing-file rows the error text must
// contain the given reason. For plain text and a truncated backup, any non-empty error is enough.
void TestDatabaseRestore::refusedFilesLeaveTheRegisterUntouched_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a database") << QStringLiteral("text") << QString();
    QTest::newRow("truncated backup") << QStringLiteral("truncated") << QString();
    QTest::newRow("newer schema") << QStringLiteral("newer") << QStringLiteral("较新的程序");
    QTest::newRow("missing file") << QStringLiteral("missing") << QStringLiteral("文件不存在");
}

void TestDatabaseRestore::refusedFilesLeaveTheRegisterUntouched() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Register r;
    QVERIFY(r.valid);
    QVERIFY(r.addCode(QStringLiteral("kept")));
    // For the missing row this path is never written, so restore gets a file that does not exist.
    QString file = r.dir.filePath(QStringLiteral("chosen.back"));
    if (kind == QStringLiteral("text")) {
        QVERIFY(writeFile(file, "设备清单\n车床,1\n"));
    } else if (kind == QStringLiteral("truncated")) {
        const QString full = r.backup(QStringLiteral("full.back"));
        QFile source(full);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Half of a real backup's bytes: the file starts as a valid backup would but is cut off.
        QVERIFY(writeFile(file, source.read(source.size() / 2)));
    } else if (kind == QStringLiteral("newer")) {
        // The live schema_version is raised by one, a backup is taken, and the version is set
        // back. Only the backup then claims a schema newer than this program knows.
        const QString version = QString::number(Schema::currentVersion() + 1);
        QVERIFY(r.data.db().execute(
            QStringLiteral("update trsets_meta set F_value = ? where F_key = 'schema_version'"), {version}));
        file = r.backup(QStringLiteral("newer.back"));
        QVERIFY(r.data.db().execute(
            QStringLiteral("update trsets_meta set F_value = ? where F_key = 'schema_version'"),
            {QString::number(Schema::currentVersion())}));
    }

    DatabaseRestore restore(r.data);
    QCOMPARE(restore.restore(file), DatabaseRestore::Result::Refused);
    QVERIFY(!restore.errorString().isEmpty());
    if (!reason.isEmpty())
        QVERIFY2(restore.errorString().contains(reason), qPrintable(restore.errorString()));
    // A refused file makes no safety copy, and the register stays open with only its 'kept' row.
    QVERIFY(restore.safetyCopy().isEmpty());
    QVERIFY(r.data.db().isOpen());
    QCOMPARE(r.codes(), QStringList{QStringLiteral("kept")});
}

void TestDatabaseRestore::goodBackupReplacesTheRegisterUnderAnOpenList() {
    Register r;
    QVERIFY(r.valid);
    QVERIFY(r.addItem(QStringLiteral("A-1")));
    QVERIFY(r.addCode(QStringLiteral("before")));
    const QString backup = r.backup(QStringLiteral("dp20261213.back"));
    QVERIFY(r.addItem(QStringLiteral("A-2")));
    QVERIFY(r.addCode(QStringLiteral("after")));

    // The list is built on the same database and loaded before the restore, with two items. After
    // the restore a reload must see only A-1, the single item in the backup.
    EquipmentListModel list(r.data.db());
    list.setFilter(EquipmentFilter{});
    QVERIFY(list.waitUntilLoaded());
    QCOMPARE(list.rowCount(), 2);

    DatabaseRestore restore(r.data);
    QCOMPARE(restore.restore(backup), DatabaseRestore::Result::Restored);
    QVERIFY(r.data.db().isOpen());
    QCOMPARE(r.codes(), QStringList{QStringLiteral("before")});
    list.setFilter(EquipmentFilter{});
    QVERIFY(list.waitUntilLoaded());
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.record(0).value(QStringLiteral("F_code")).toString(), QStringLiteral("A-1"));
    // The restore is in the restored register's log.
    QVERIFY(r.data.db()
                .scalar(QStringLiteral("select count(*) from LogRec where F_OperType like ?"),
                        {QStringLiteral("数据恢复%")})
                .toInt() == 1);

    // The register as it was before is kept and can be restored in turn.
    QVERIFY(QFileInfo::exists(restore.safetyCopy()));
    // Restoring the safety copy brings back both 'after' and 'before'. This shows the copy holds
    // the register as it was just before the swap.
    QCOMPARE(restore.restore(restore.safetyCopy()), DatabaseRestore::Result::Restored);
    QCOMPARE(r.codes(), (QStringList{QStringLiteral("after"), QStringLiteral("before")}));
}

void TestDatabaseRestore::failureAfterTheRenamePutsTheOldRegisterBack() {
    Register r;
    QVERIFY(r.valid);
    QVERIFY(r.addCode(QStringLiteral("before")));
    const QString backup = r.backup(QStringLiteral("dp20261213.back"));
    QVERIFY(r.addCode(QStringLiteral("after")));

    FailingReopen restore(r.data);
    // The first reopen fails, so restore must report RolledBack with the injected text in its
    // error. The old register, with both rows, must be open again and must still accept the
    // 'later' insert.
    QCOMPARE(restore.restore(backup), DatabaseRestore::Result::RolledBack);
    QVERIFY2(restore.errorString().contains(QStringLiteral("injected")), qPrintable(restore.errorString()));
    QVERIFY(r.data.db().isOpen());
    QCOMPARE(r.codes(), (QStringList{QStringLiteral("after"), QStringLiteral("before")}));
    QVERIFY(r.addCode(QStringLiteral("later")));
}

// A program that has the database file open marks it; a restore leaves a marked file alone, and a mark
// whose program has ended no longer counts.
void TestDatabaseRestore::anotherRunningProgramKeepsTheFile() {
    if (TestServer::active())
        QSKIP("A server database is not a file of this machine.");
    Register r;
    QVERIFY(r.valid);
    QVERIFY(r.addCode(QStringLiteral("before")));
    const QString backup = r.backup(QStringLiteral("dp20261213.back"));
    QVERIFY(r.addCode(QStringLiteral("after")));

    // A sleep process gives a live process id that is not this test's. The mark is named after the
    // database file plus ".inuse-<pid>.lock" and holds the pid, a program name and the host name,
    // one per line.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(other.waitForStarted());
    const QString databaseFile = r.data.db().filePath();
    const QString mark = databaseFile + QStringLiteral(".inuse-%1.lock").arg(other.processId());
    QVERIFY(writeFile(mark, QByteArray::number(other.processId()) + "\nsleep\n" +
                                QSysInfo::machineHostName().toUtf8() + "\n"));
    QVERIFY(DatabaseUseLock::heldByOthers(databaseFile));

    DatabaseRestore restore(r.data);
    QCOMPARE(restore.restore(backup), DatabaseRestore::Result::InUse);
    QCOMPARE(r.codes(), (QStringList{QStringLiteral("after"), QStringLiteral("before")}));

    // Once the process has ended, the mark no longer counts and the file no longer exists. The
    // same restore then goes ahead, and only 'before' remains.
    other.kill();
    QVERIFY(other.waitForFinished());
    QVERIFY(!DatabaseUseLock::heldByOthers(databaseFile));
    QVERIFY(!QFileInfo::exists(mark));
    QCOMPARE(restore.restore(backup), DatabaseRestore::Result::Restored);
    QCOMPARE(r.codes(), QStringList{QStringLiteral("before")});
}

QTEST_GUILESS_MAIN(TestDatabaseRestore)
#include "tst_databaserestore.moc"
