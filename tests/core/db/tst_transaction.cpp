/*
 * Checks the Transaction guard on a test database. A scope left without commit() undoes its
 * insert. When a nested guard is destroyed without commit, the outer commit() fails and the outer
 * insert is undone as well.
 */
#include "db/Database.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestTransaction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rollsBackUnlessCommitted();
    void innerRollbackFailsOuterCommit();
};

namespace {
// Returns the row count of the table t that each test creates.
int countRows(Database& db) {
    return db.scalar(QStringLiteral("select count(*) from t")).toInt();
}
} // namespace

void TestTransaction::rollsBackUnlessCommitted() {
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database& db = fixture.db;
    QVERIFY(db.execute(QStringLiteral("create table t (a text)")));
    {
        Transaction t(db);
        // The bound value contains an apostrophe, so it only stores correctly if it is passed as a
        // parameter.
        QVERIFY(db.execute(QStringLiteral("insert into t values (?)"), {QStringLiteral("it's")}));
    }
    // The guard's destructor rolled back the uncommitted insert.
    QCOMPARE(countRows(db), 0);
    {
        Transaction t(db);
        QVERIFY(db.execute(QStringLiteral("insert into t values (?)"), {QStringLiteral("it's")}));
        QVERIFY(t.commit());
    }
    QCOMPARE(countRows(db), 1);
    QCOMPARE(db.scalar(QStringLiteral("select a from t")).toString(), QStringLiteral("it's"));
}

void TestTransaction::innerRollbackFailsOuterCommit() {
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database& db = fixture.db;
    QVERIFY(db.execute(QStringLiteral("create table t (a text)")));
    Transaction outer(db);
    QVERIFY(db.execute(QStringLiteral("insert into t values ('a')")));
    {
        Transaction inner(db);
        QVERIFY(db.execute(QStringLiteral("insert into t values ('b')")));
    }
    // The inner rollback spoils the outer transaction: commit reports failure and no row from
    // either insert remains.
    QVERIFY(!outer.commit());
    QCOMPARE(countRows(db), 0);
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
