#include "app/DataModule.h"
#include "db/UniqueCodeIndex.h"
#include "parts/PartStore.h"
#include "parts/StockMovements.h"
#include "support/TestDatabase.h"
#include "support/Workstation.h"

#include <QtTest>

// The parts catalogue's writes: the checks of a part in their order, codes unique without regard to
// case whoever saves first, the stock left to receipts and returns, and a new code carried to the rows
// that name the part.
class TestPartStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusesIncompleteParts_data();
    void refusesIncompleteParts();
    void codeHeldByAnotherPartIsRefused_data();
    void codeHeldByAnotherPartIsRefused();
    void editKeepsItsCodeAndLeavesTheStock();
    void newCodeIsCarriedToMovementsAndPartsUsed();
    void repeatedCodesAreReportedAtOpen();
};

namespace {

TableRecord part(const QString& code, double stock = 3) {
    TableRecord record = PartStore::columns().blank();
    record.set(QStringLiteral("F_code"), code);
    record.set(QStringLiteral("F_name"), QStringLiteral("深沟球轴承"));
    record.set(QStringLiteral("F_type"), QStringLiteral("机械配件"));
    record.set(QStringLiteral("F_spec"), QStringLiteral("6205-2RS"));
    record.set(QStringLiteral("F_unit"), QStringLiteral("个"));
    record.set(QStringLiteral("F_price1"), 18.5);
    record.set(QStringLiteral("F_price2"), 15.0);
    record.set(QStringLiteral("F_amount"), stock);
    record.set(QStringLiteral("F_rate"), 0.8);
    record.set(QStringLiteral("F_mem"), QStringLiteral("  留空格 "));
    return record;
}

double stockOf(Database& db, const QString& code) {
    return db.scalar(QStringLiteral("select F_amount from t_goods where F_code = ?"), {code}).toDouble();
}

} // namespace

void TestPartStore::refusesIncompleteParts_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank code") << "F_code" << QVariant(QStringLiteral("  "))
                                << int(PartStore::Problem::NoCode) << QStringLiteral("编号不能为空！");
    QTest::newRow("blank name") << "F_name" << QVariant(QStringLiteral(" "))
                                << int(PartStore::Problem::NoName) << QStringLiteral("名称不能为空！");
    QTest::newRow("issue price 0") << "F_price1" << QVariant(0.0) << int(PartStore::Problem::IssuePrice)
                                   << QStringLiteral("预售单价必须大于0！");
    QTest::newRow("issue price negative")
        << "F_price1" << QVariant(-2.5) << int(PartStore::Problem::IssuePrice)
        << QStringLiteral("预售单价必须大于0！");
    QTest::newRow("purchase price 0") << "F_price2" << QVariant(0.0) << int(PartStore::Problem::PurchasePrice)
                                      << QStringLiteral("进货价格必须大于0！");
    QTest::newRow("purchase price negative")
        << "F_price2" << QVariant(-1.0) << int(PartStore::Problem::PurchasePrice)
        << QStringLiteral("进货价格必须大于0！");
    QTest::newRow("blank category") << "F_type" << QVariant(QString()) << int(PartStore::Problem::NoCategory)
                                    << QStringLiteral("货品类型不能为空！");
    QTest::newRow("negative opening stock")
        << "F_amount" << QVariant(-1.0) << int(PartStore::Problem::NegativeStock)
        << QStringLiteral("库存数量不能小于0！");
}

// Each refusal is shown as information and nothing is saved; a part missing everything is refused for
// its code first.
void TestPartStore::refusesIncompleteParts() {
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, problem);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    PartStore store(t.services);
    TableRecord record = part(QStringLiteral("PJ-1"));
    record.set(column, value);
    QCOMPARE(int(store.check(record)), problem);
    QCOMPARE(t.messages.texts(), QStringList{message});
    QCOMPARE(t.messages.shown().first().kind, Messages::Information);

    t.messages.clear();
    QCOMPARE(store.check(PartStore::columns().blank()), PartStore::Problem::NoCode);
    QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("编号不能为空！")});
}

void TestPartStore::codeHeldByAnotherPartIsRefused_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("same letters") << QStringLiteral("PJ-01") << QStringLiteral("PJ-01");
    QTest::newRow("other letter case") << QStringLiteral("pj-01") << QStringLiteral(" PJ-01 ");
}

// Another workstation saved the code first: a new part with it is refused, and so is an edit that
// gives another part that code. The message is information, and nothing is written.
void TestPartStore::codeHeldByAnotherPartIsRefused() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    TestDatabase t;
    QVERIFY(t.isValid());
    Workstation other(t.address());
    QVERIFY(other.opened);
    PartStore here(t.services);
    PartStore there(other.services);
    TableRecord mine = part(second);
    QCOMPARE(here.check(mine), PartStore::Problem::None);
    TableRecord theirs = part(first);
    QCOMPARE(there.save(theirs), PartStore::Problem::None);

    QCOMPARE(here.save(mine), PartStore::Problem::DuplicateCode);
    QCOMPARE(t.messages.texts(), QStringList{PartStore::duplicateCodeText()});
    QCOMPARE(t.messages.shown().first().kind, Messages::Information);
    QCOMPARE(mine.id, 0);

    TableRecord kept = part(QStringLiteral("PJ-02"));
    QCOMPARE(here.save(kept), PartStore::Problem::None);
    kept.set(QStringLiteral("F_code"), second);
    QCOMPARE(here.save(kept), PartStore::Problem::DuplicateCode);
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from t_goods")).toInt(), 2);
    QCOMPARE(t.db.scalar(QStringLiteral("select F_code from t_goods where F_ID = ?"), {kept.id}).toString(),
             QStringLiteral("PJ-02"));

    // The database itself holds the rule, for writers that do not check.
    QVERIFY(!t.db.execute(QStringLiteral("insert into t_goods(F_code) values(?)"), {second.trimmed()}));
}

// Saving a part with its own code is no repeat. The stock is the opening stock of a new part and is
// never written by an edit, so a receipt made meanwhile stays; the lowest discount is always 0 and the
// remarks are kept as typed.
void TestPartStore::editKeepsItsCodeAndLeavesTheStock() {
    TestDatabase t;
    QVERIFY(t.isValid());
    PartStore store(t.services);
    TableRecord record = part(QStringLiteral(" PJ-7 "));
    QCOMPARE(store.save(record), PartStore::Problem::None);
    QCOMPARE(stockOf(t.db, QStringLiteral("PJ-7")), 3.0);

    std::optional<TableRecord> edited = store.load(record.id);
    QVERIFY(edited);
    Workstation other(t.address());
    QVERIFY(other.opened);
    QCOMPARE(StockMovements(other.services).record(record.id, StockMovements::Kind::Receipt, 5, QString()),
             StockMovements::Outcome::Done);

    edited->set(QStringLiteral("F_name"), QStringLiteral("圆锥滚子轴承"));
    edited->set(QStringLiteral("F_amount"), 999.0);
    edited->set(QStringLiteral("F_rate"), 0.5);
    QCOMPARE(store.save(*edited), PartStore::Problem::None);
    QVERIFY(t.messages.texts().isEmpty());

    const std::optional<TableRecord> stored = store.load(record.id);
    QVERIFY(stored);
    QCOMPARE(stored->text(QStringLiteral("F_code")), QStringLiteral("PJ-7"));
    QCOMPARE(stored->text(QStringLiteral("F_name")), QStringLiteral("圆锥滚子轴承"));
    QCOMPARE(stored->number(QStringLiteral("F_amount")), 8.0);
    QCOMPARE(stored->number(QStringLiteral("F_rate")), 0.0);
    QCOMPARE(stored->text(QStringLiteral("F_mem")), QStringLiteral("  留空格 "));
}

// A new code goes to the part's receipts and returns and to the parts rows of maintenance and repair
// records in the same save, so the part stays one part in its history; rows of other parts stay.
void TestPartStore::newCodeIsCarriedToMovementsAndPartsUsed() {
    TestDatabase t;
    QVERIFY(t.isValid());
    PartStore store(t.services);
    TableRecord record = part(QStringLiteral("OLD-1"));
    QCOMPARE(store.save(record), PartStore::Problem::None);
    StockMovements movements(t.services);
    QCOMPARE(movements.record(record.id, StockMovements::Kind::Receipt, 2, QString()),
             StockMovements::Outcome::Done);
    for (const QString& table : {QStringLiteral("T_BYdetail"), QStringLiteral("T_WXdetail")}) {
        QVERIFY(t.db.execute(
            QStringLiteral("insert into %1(F_mainID, F_PJcode) values(1, 'old-1'), (1, 'OLD-10')")
                .arg(table)));
    }

    record.set(QStringLiteral("F_code"), QStringLiteral("NEW-1"));
    QCOMPARE(store.save(record), PartStore::Problem::None);
    const auto count = [&t](const QString& table, const QString& column, const QString& code) {
        return t.db.scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(table, column), {code})
            .toInt();
    };
    QCOMPARE(count(QStringLiteral("t_GoodJTHrec"), QStringLiteral("F_GoodCode"), QStringLiteral("NEW-1")), 1);
    for (const QString& table : {QStringLiteral("T_BYdetail"), QStringLiteral("T_WXdetail")}) {
        QCOMPARE(count(table, QStringLiteral("F_PJcode"), QStringLiteral("NEW-1")), 1);
        QCOMPARE(count(table, QStringLiteral("F_PJcode"), QStringLiteral("OLD-10")), 1);
    }
    QCOMPARE(count(QStringLiteral("t_GoodJTHrec"), QStringLiteral("F_GoodCode"), QStringLiteral("OLD-1")), 0);
}

// A register whose parts already repeat a code opens, says which codes repeat, and gets the rule at the
// first open after they are resolved.
void TestPartStore::repeatedCodesAreReportedAtOpen() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const UniqueCodeIndex& index = UniqueCodeIndex::partCodes();
    QVERIFY(t.db.execute(QStringLiteral("DROP INDEX %1").arg(index.indexName())));
    QVERIFY(t.db.execute(QStringLiteral("insert into t_goods(F_code) values('A-1'), ('A-1'), ('B-2')")));
    t.db.close();

    DataModule data(t.folder, t.messages);
    QCOMPARE(data.connect(), DataModule::OpenResult::Opened);
    QCOMPARE(
        t.messages.texts(),
        QStringList{QStringLiteral(
            "有 1 个配件编号被多个配件重复使用：A-1。\n请修改重复的编号，修改后配件编号才能保证唯一。")});
    QCOMPARE(t.messages.shown().first().kind, Messages::Warning);

    QVERIFY(data.db().execute(QStringLiteral("update t_goods set F_code = 'A-2' where F_ID = (select "
                                             "max(F_ID) from t_goods where F_code = 'A-1')")));
    t.messages.clear();
    QCOMPARE(data.connect(), DataModule::OpenResult::Opened);
    QVERIFY(t.messages.texts().isEmpty());
    QVERIFY(!data.db().execute(QStringLiteral("insert into t_goods(F_code) values('b-2')")));
}

QTEST_GUILESS_MAIN(TestPartStore)
#include "tst_partstore.moc"
