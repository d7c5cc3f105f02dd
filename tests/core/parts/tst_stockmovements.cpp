/*
 * Tests StockMovements::record for receipts and returns on a part saved through PartStore in a
 * fresh TestDatabase. Each test checks the returned Outcome, the stock stored in t_goods, the
 * number of t_GoodJTHrec movement rows, and the message shown with its kind. A second Workstation
 * on the same database changes the stock in between, and RefusedWrites makes movement inserts fail
 * until it is removed before the final count.
 */
#include "parts/PartStore.h"
#include "parts/StockMovements.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QtTest>

// Receipts and returns: the stock changes where it is stored, together with one movement row, and a
// return never takes the stock below zero, whatever another workstation did meanwhile.
class TestStockMovements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void receiptAddsToTheStockWithOneMovement();
    void returnIsLimitedToTheStock_data();
    void returnIsLimitedToTheStock();
    void quantityMustBeAboveZero_data();
    void quantityMustBeAboveZero();
    void returnRefusedWhenAnotherWorkstationLoweredTheStock();
    void failedMovementLeavesTheStock();
};

namespace {

using Kind = StockMovements::Kind;
using Outcome = StockMovements::Outcome;

// A part with that stock; its F_ID.
qint64 addPart(TestDatabase& t, double stock) {
    TableRecord record = PartStore::columns().blank();
    record.set(QStringLiteral("F_code"), QStringLiteral("PJ0001"));
    record.set(QStringLiteral("F_name"), QStringLiteral("交流接触器"));
    record.set(QStringLiteral("F_type"), QStringLiteral("电气配件"));
    record.set(QStringLiteral("F_price1"), 65.0);
    record.set(QStringLiteral("F_price2"), 52.0);
    record.set(QStringLiteral("F_amount"), stock);
    // 0 means the part was not saved; the first test checks for that with id > 0.
    return PartStore(t.services).save(record) == PartStore::Problem::None ? record.id : 0;
}

double stock(TestDatabase& t, qint64 id) {
    // Reads the stored stock straight from the table.
    return t.db.scalar(QStringLiteral("select F_amount from t_goods where F_ID = ?"), {id}).toDouble();
}

int movements(TestDatabase& t) {
    // Counts movement rows of every part; each test has a fresh database with a single part.
    return t.db.scalar(QStringLiteral("select count(*) from t_GoodJTHrec")).toInt();
}

} // namespace

void TestStockMovements::receiptAddsToTheStockWithOneMovement() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // The operator name and the fixed clock supply the movement row's F_OperName and F_editDate.
    t.session.operatorName = QStringLiteral("王芳");
    t.clock.fix(QDateTime(QDate(2026, 3, 9), QTime(16, 45)));
    const qint64 id = addPart(t, 3);
    QVERIFY(id > 0);

    // A receipt of 5 onto a stock of 3 leaves 8; the remark is stored with its blanks.
    QCOMPARE(StockMovements(t.services).record(id, Kind::Receipt, 5, QStringLiteral(" 第二批 ")),
             Outcome::Done);
    QCOMPARE(stock(t, id), 8.0);
    QSqlQuery row =
        t.db.run(QStringLiteral("select F_GoodCode, F_editDate, F_amount, F_memo1, F_price1, F_price2, "
                                "F_OperName, F_OperFlag from t_GoodJTHrec"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("PJ0001"));
    // Only the date of the fixed clock is stored, 2026-03-09, without 16:45.
    QCOMPARE(row.value(1).toString(), QStringLiteral("2026-03-09"));
    QCOMPARE(row.value(2).toDouble(), 5.0);
    QCOMPARE(row.value(3).toString(), QStringLiteral(" 第二批 "));
    // The prices are copied from the part, 65 and 52.
    QCOMPARE(row.value(4).toDouble(), 65.0);
    QCOMPARE(row.value(5).toDouble(), 52.0);
    QCOMPARE(row.value(6).toString(), QStringLiteral("王芳"));
    // A receipt is flagged 1; the return test below expects -1.
    QCOMPARE(row.value(7).toInt(), 1);
    // Exactly one movement row is written for the receipt.
    QVERIFY(!row.next());
    QVERIFY(t.messages.texts().isEmpty());
}

void TestStockMovements::returnIsLimitedToTheStock_data() {
    QTest::addColumn<double>("returned");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<double>("left");
    // With a stock of 3, a return of 4 is refused and 3 stays; a return of exactly 3 is allowed
    // and leaves 0.
    QTest::newRow("more than the stock") << 4.0 << int(Outcome::NotEnoughStock) << 3.0;
    QTest::newRow("the whole stock") << 3.0 << int(Outcome::Done) << 0.0;
    QTest::newRow("part of it") << 1.5 << int(Outcome::Done) << 1.5;
}

void TestStockMovements::returnIsLimitedToTheStock() {
    QFETCH(double, returned);
    QFETCH(int, outcome);
    QFETCH(double, left);
    TestDatabase t;
    QVERIFY(t.isValid());
    const qint64 id = addPart(t, 3);

    QCOMPARE(int(StockMovements(t.services).record(id, Kind::Return, returned, QString())), outcome);
    QCOMPARE(stock(t, id), left);
    if (outcome == int(Outcome::Done)) {
        QCOMPARE(t.db.scalar(QStringLiteral("select F_OperFlag from t_GoodJTHrec")).toInt(), -1);
        // The return's row stores the positive quantity; the sign is in F_OperFlag.
        QCOMPARE(t.db.scalar(QStringLiteral("select F_amount from t_GoodJTHrec")).toDouble(), returned);
        QVERIFY(t.messages.texts().isEmpty());
    } else {
        // A refused return writes no movement row and is reported as information.
        QCOMPARE(movements(t), 0);
        QCOMPARE(t.messages.texts(), QStringList{StockMovements::notEnoughText()});
        QCOMPARE(t.messages.shown().first().kind, Messages::Information);
    }
}

void TestStockMovements::quantityMustBeAboveZero_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("message");
    QTest::newRow("receipt of 0") << int(Kind::Receipt) << 0.0
                                  << QStringLiteral("进货数量必须大于0，请检查！");
    QTest::newRow("receipt below 0") << int(Kind::Receipt) << -2.0
                                     << QStringLiteral("进货数量必须大于0，请检查！");
    QTest::newRow("return of 0") << int(Kind::Return) << 0.0 << QStringLiteral("退货数量必须大于0，请检查！");
    QTest::newRow("return below 0") << int(Kind::Return) << -1.0
                                    << QStringLiteral("退货数量必须大于0，请检查！");
}

void TestStockMovements::quantityMustBeAboveZero() {
    QFETCH(int, kind);
    QFETCH(double, quantity);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    const qint64 id = addPart(t, 3);

    // Both kinds refuse 0 and negative quantities before the stock is touched, as a warning,
    // whereas too little stock is information.
    QCOMPARE(StockMovements(t.services).record(id, Kind(kind), quantity, QString()), Outcome::BadQuantity);
    QCOMPARE(t.messages.texts(), QStringList{message});
    QCOMPARE(t.messages.shown().first().kind, Messages::Warning);
    QCOMPARE(stock(t, id), 3.0);
    QCOMPARE(movements(t), 0);
}

// Both workstations saw a stock of 5; the other returned 3 first, so a return of 4 here no longer fits.
void TestStockMovements::returnRefusedWhenAnotherWorkstationLoweredTheStock() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const qint64 id = addPart(t, 5);
    Workstation other(t.address());
    QVERIFY(other.opened);
    // The other workstation lowers the stock from 5 to 2 first.
    QCOMPARE(StockMovements(other.services).record(id, Kind::Return, 3, QString()), Outcome::Done);

    // 4 exceeds the stored 2 and is refused; the stock and the movement count reflect only the
    // other workstation's return.
    QCOMPARE(StockMovements(t.services).record(id, Kind::Return, 4, QString()), Outcome::NotEnoughStock);
    QCOMPARE(stock(t, id), 2.0);
    QCOMPARE(movements(t), 1);
}

// The movement row cannot be written: the stock stays as it was and the failure is said.
void TestStockMovements::failedMovementLeavesTheStock() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const qint64 id = addPart(t, 3);
    // Under the name refuse_movement, RefusedWrites makes inserts into t_GoodJTHrec fail.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("refuse_movement"), QStringLiteral("insert"),
                                   QStringLiteral("t_GoodJTHrec")));

    for (Kind kind : {Kind::Receipt, Kind::Return}) {
        // Messages are cleared for each kind, so each failure is checked on its own.
        t.messages.clear();
        QCOMPARE(StockMovements(t.services).record(id, kind, 2, QString()), Outcome::Failed);
        QCOMPARE(t.messages.texts(), QStringList{StockMovements::saveFailedText()});
        QCOMPARE(t.messages.shown().first().kind, Messages::Error);
        // The stock stays at 3 for both kinds, so its change does not outlast the failed movement
        // row.
        QCOMPARE(stock(t, id), 3.0);
    }
    // The refusal is removed before counting the movement rows.
    QVERIFY(RefusedWrites::remove(t.db, QStringLiteral("refuse_movement"), QStringLiteral("t_GoodJTHrec")));
    // Neither failure left a movement row.
    QCOMPARE(movements(t), 0);
}

QTEST_GUILESS_MAIN(TestStockMovements)
#include "tst_stockmovements.moc"
