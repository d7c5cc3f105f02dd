#include "db/DatabaseFileCheck.h"
#include "db/DatabaseQuickCheck.h"
#include "db/Schema.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QtTest>

class TestDatabaseQuickCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsDamagedPagesOnAWorkerThread();
    void fileCheckWantsASoundDatabaseOfThisProgram();
};

namespace {

// Fills the operation log over many pages, then overwrites one of its pages in the middle of the file:
// the tables the windows read at start-up stay readable, the engine's check finds the damage.
bool damageLogPages(TestDatabase& t) {
    const QString text(400, QLatin1Char('x'));
    for (int i = 0; i < 400; ++i) {
        if (!t.db.execute(QStringLiteral("insert into LogRec(F_EmpName, F_OperType) values('admin', ?)"),
                          {text}))
            return false;
    }
    const qint64 pageSize = t.db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 pages = t.db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const QString file = t.db.filePath();
    t.db.close();
    QFile database(file);
    if (!database.open(QIODevice::ReadWrite) || !database.seek((pages - 20) * pageSize))
        return false;
    return database.write(QByteArray(int(pageSize), '\x5a')) == pageSize;
}

} // namespace

void TestDatabaseQuickCheck::findsDamagedPagesOnAWorkerThread() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString file = t.db.filePath();
    DatabaseQuickCheck check;
    QSignalSpy finished(&check, &DatabaseQuickCheck::finished);
    check.start(file);
    QVERIFY(finished.wait());
    QCOMPARE(finished.takeFirst().at(0).toString(), QString());

    QVERIFY(damageLogPages(t));
    check.start(file);
    QVERIFY(finished.wait());
    QVERIFY(!finished.takeFirst().at(0).toString().isEmpty());
}

void TestDatabaseQuickCheck::fileCheckWantsASoundDatabaseOfThisProgram() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const QString file = t.db.filePath();
    QCOMPARE(DatabaseFileCheck::check(file), QString());
    // The file checked is one nobody writes: what the connection wrote is in it once it closed.
    // A version newer than this program's.
    const QString newer = QString::number(Schema::currentVersion() + 1);
    QVERIFY(t.db.execute(QStringLiteral("UPDATE trsets_meta SET F_value = ? WHERE F_key = 'schema_version'"),
                         {newer}));
    t.db.close();
    QVERIFY(DatabaseFileCheck::check(file).contains(QStringLiteral("数据库的版本是 ") + newer));
    QVERIFY(t.db.open(file));
    QVERIFY(
        t.db.execute(QStringLiteral("UPDATE trsets_meta SET F_value = '1' WHERE F_key = 'schema_version'")));
    QVERIFY(damageLogPages(t));
    QVERIFY(DatabaseFileCheck::check(file).startsWith(QStringLiteral("数据库文件已损坏")));
    QFile other(t.dir.filePath(QStringLiteral("other.db")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("no database");
    other.close();
    QVERIFY(!DatabaseFileCheck::check(other.fileName()).isEmpty());
}

QTEST_GUILESS_MAIN(TestDatabaseQuickCheck)
#include "tst_databasequickcheck.moc"
