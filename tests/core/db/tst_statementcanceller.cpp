#include "db/Database.h"
#include "db/StatementCanceller.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <thread>

// Cancelling the statement a worker's connection runs, from another thread, on both engines: the
// statement stops with an error, the connection goes on, and only an older job is ever touched.
class TestStatementCanceller : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cancelStopsTheStatementAndTheConnectionGoesOn();
    void onlyAJobUnderWayAndOlderIsCancelled();
};

namespace {

// A statement that runs for hours unless stopped.
QString endless(const Database& db) {
    return db.isServer() ? QStringLiteral("SELECT pg_sleep(36000)")
                         : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                          "WHERE x < 100000000000) SELECT count(*) FROM c");
}

} // namespace

void TestStatementCanceller::cancelStopsTheStatementAndTheConnectionGoesOn() {
    TestDatabase t;
    QVERIFY(t.isValid());
    StatementCanceller canceller;
    std::atomic<int> stage{0}; // 1: the statement started, 2: it ended, 3: the next one ran
    std::atomic<bool> stopped{false};
    std::atomic<bool> goesOn{false};
    std::thread worker([&] {
        Database db;
        if (!db.open(t.address()))
            return;
        canceller.attach(db);
        canceller.begin(1);
        stage = 1;
        stopped = !db.run(endless(db)).isActive();
        canceller.finish();
        stage = 2;
        QSqlQuery next = db.run(QStringLiteral("SELECT count(*) FROM SETs"));
        goesOn = next.next() && next.value(0).toInt() == 0;
        canceller.detach();
        stage = 3;
    });
    QTRY_VERIFY_WITH_TIMEOUT(stage >= 1, 30000);
    // The cancel may come before the engine has begun the statement: it is sent until the statement
    // ends.
    QTRY_VERIFY_WITH_TIMEOUT((canceller.cancelBefore(2), stage >= 2), 60000);
    worker.join();
    QVERIFY(stopped);
    QVERIFY(goesOn);
}

void TestStatementCanceller::onlyAJobUnderWayAndOlderIsCancelled() {
    TestDatabase t;
    QVERIFY(t.isValid());
    StatementCanceller canceller;
    QVERIFY(!canceller.cancel()); // nothing attached, nothing under way
    canceller.attach(t.db);
    QVERIFY(!canceller.cancel()); // no job under way
    canceller.begin(5);
    QVERIFY(!canceller.cancelBefore(5));
    QVERIFY(!canceller.cancelBefore(3));
    QVERIFY(canceller.cancelBefore(6));
    canceller.finish();
    QVERIFY(!canceller.cancel());
    // The cancel of a finished job does not reach the statements after it.
    QSqlQuery query = t.db.run(QStringLiteral("SELECT count(*) FROM SETs"));
    QVERIFY(query.next());
    canceller.detach();
    canceller.begin(7);
    QVERIFY(!canceller.cancel()); // detached
}

QTEST_GUILESS_MAIN(TestStatementCanceller)
#include "tst_statementcanceller.moc"
