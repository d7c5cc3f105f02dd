/*
 * Runs the summary and detail statistics statements against five equipment rows from items(), plus
 * repair, maintenance and parts rows some tests add. Each test builds its own TestDatabase, so no
 * state passes between tests. rows() runs a statement and turns each record into one "|"-joined
 * line, printing every numeric type alike. The summary tests compare sorted lines with those
 * expectedSummary works out from items(). The detail tests compare written-out lines in the
 * statement's own order.
 */
#include "db/Database.h"
#include "statistics/DetailStatKind.h"
#include "statistics/DetailStatQuery.h"
#include "statistics/SummaryStatistics.h"
#include "support/TestDatabase.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

// Needed so Value can be a QTest column type and read back with QFETCH.
Q_DECLARE_METATYPE(DetailStatQuery::Value)

// The statistics' statements on a small register whose expected counts and sums the tests work out
// themselves from the rows they add.
class TestStatisticsQueries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summaryGroupsAndTotals_data();
    void summaryGroupsAndTotals();
    void summaryDateRange_data();
    void summaryDateRange();
    void repairFilters_data();
    void repairFilters();
    void textFiltersAreLiteral();
    void partMovements();
    void partStock();
};

namespace {

// QVERIFY2 returns only from this helper, so a failed insert is reported but the calling test
// carries on.
void exec(TestDatabase& t, const QString& sql, const QVariantList& params = {}) {
    QVERIFY2(t.db.execute(sql, params), qPrintable(t.db.lastError()));
}

// One row of SETs; origin, sz1 and total are the three sums the summary adds up per group.
struct Item {
    QString code;
    QString type;
    QString dept;
    QString status;
    QVariant emp; // a null value is an item without one
    QVariant beginDate;
    double origin;
    double sz1;
    double total;
    bool retired;
};

// The rows are chosen for edge cases. S2 and S3 have an empty and a null user. S2's department
// lies below 生产部 while S3's 生产部二 only begins alike. S4 is retired and S5 has no start date.
const QList<Item>& items() {
    static const QList<Item> list{
        {u"S1"_s, u"机床\\车床"_s, u"生产部"_s, u"在用"_s, u"张三"_s, u"2026-01-05"_s, 100, 1, 110, false},
        {u"S2"_s, u"机床\\车床"_s, u"生产部\\一车间"_s, u"在用"_s, u""_s, u"2026-02-10"_s, 200, 2, 220,
         false},
        {u"S3"_s, u"机床\\铣床"_s, u"生产部二"_s, u"闲置"_s, QVariant(), u"2026-03-15"_s, 300, 3, 330, false},
        {u"S4"_s, u"电气"_s, u"维修部"_s, u"在用"_s, u"张三"_s, u"2026-03-20"_s, 400, 4, 440, true},
        {u"S5"_s, u"电气"_s, u"维修部"_s, u"报废"_s, u"李四"_s, QVariant(), 500, 5, 550, false},
    };
    return list;
}

// F_mainID runs 1 to 5 in list order, F_name is the code plus 名称, and a retired item is stored
// with F_useFlag 1.
void addItems(TestDatabase& t) {
    qint64 mainId = 1;
    for (const Item& i : items()) {
        exec(t,
             QStringLiteral(
                 "insert into SETs (F_mainID, F_code, F_name, F_type, F_useDept, F_useStatus, F_useEmp, "
                 "F_beginDate, F_OriginValue, F_SZ1, F_totalprice, F_useFlag) "
                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {mainId++, i.code, i.code + u"名称"_s, i.type, i.dept, i.status, i.emp, i.beginDate, i.origin,
              i.sz1, i.total, i.retired ? 1 : 0});
    }
}

// u"name|count|origin|sz1|total"_s per row, in the statement's order.
QStringList rows(TestDatabase& t, const SqlStatement& s, const QStringList& fields) {
    QStringList out;
    QSqlQuery q = t.db.run(s.text, s.params);
    while (q.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant v = q.record().value(f);
            // Integer and double columns both go through QString::number, so 330.0 and 330 both
            // print "330"; other values print via toString, a null one as empty text.
            cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                              v.typeId() == QMetaType::Int
                          ? QString::number(v.toDouble())
                          : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Same order as the cells expectedSummary builds: name, count, then the three sums.
const QStringList summaryFields{u"F_name"_s, u"F_num"_s, u"F_OriginValue"_s, u"F_SZ1"_s, u"F_totalPrice"_s};

// The expected summary worked out from items(): items counted by the grouping's value.
QStringList expectedSummary(int grouping, bool includeRetired,
                            const std::function<bool(const Item&)>& within) {
    QMap<QString, QList<double>> groups;
    for (const Item& i : items()) {
        if ((i.retired && !includeRetired) || !within(i))
            continue;
        // The grouping index picks the key: 0 type, 1 department, 2 status, 3 user. A null user
        // turns into empty text, so S2 and S3 share one group. Grouping 3 without retired gives
        // "|2|500|5|550", "张三|1|100|1|110" and "李四|1|500|5|550".
        const QString key = QStringList{i.type, i.dept, i.status, i.emp.toString()}.at(grouping);
        QList<double>& g = groups[key];
        // A group's four cells start at zero the first time its key appears.
        if (g.isEmpty())
            g = {0, 0, 0, 0};
        g[0] += 1;
        g[1] += i.origin;
        g[2] += i.sz1;
        g[3] += i.total;
    }
    QStringList out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        QStringList cells{it.key()};
        for (double v : it.value())
            cells << QString::number(v);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// An invalid QDate leaves that end of the range open, since its Set flag stays false.
DetailStatQuery::Value dateValue(const QDate& from, const QDate& to) {
    DetailStatQuery::Value v;
    v.fromSet = from.isValid();
    v.from = from;
    v.toSet = to.isValid();
    v.to = to;
    return v;
}

DetailStatQuery::Value textValue(const QString& text) {
    DetailStatQuery::Value v;
    v.text = text;
    return v;
}

// F_setID is looked up in SETs by code, so addItems must run first; an empty xfDate is a repair
// not yet finished.
void addRepair(TestDatabase& t, qint64 mainId, const QString& code, const QString& wxDate,
               const QString& xfDate, double price, const QString& memo = {}) {
    exec(t,
         QStringLiteral("insert into T_WXmain (F_mainID, F_setID, F_SETcode, F_SETname, "
                        "F_WXdate, F_XFdate, F_WXprice, F_memo1) values (?, ?, ?, ?, ?, ?, ?, ?)"),
         {mainId, t.db.scalar(u"select F_mainID from SETs where F_code = ?"_s, {code}), code,
          code + u"名称"_s, wxDate, xfDate, price, memo});
}

} // namespace

void TestStatisticsQueries::summaryGroupsAndTotals_data() {
    QTest::addColumn<int>("grouping");
    QTest::addColumn<bool>("includeRetired");
    // Four groupings, each without and with retired items, give eight rows named by the grouping's
    // caption.
    for (int g = 0; g < 4; ++g) {
        for (bool retired : {false, true}) {
            const QString name =
                SummaryStatistics::groupings().at(g).caption + (retired ? u" 包含已停用"_s : QString());
            QTest::newRow(name.toUtf8()) << g << retired;
        }
    }
}

// Every item is counted when neither date is set, also one without a start date; a missing user and an
// empty one make one row with an empty name.
void TestStatisticsQueries::summaryGroupsAndTotals() {
    QFETCH(int, grouping);
    QFETCH(bool, includeRetired);
    TestDatabase t;
    QVERIFY(t.isValid());
    addItems(t);
    SummaryStatistics::Conditions c;
    c.grouping = grouping;
    c.includeRetired = includeRetired;
    QStringList got = rows(t, SummaryStatistics::statement(c), summaryFields);
    QStringList expected = expectedSummary(grouping, includeRetired, [](const Item&) { return true; });
    // The engines order Chinese text alike only by character codes; the set of rows is what counts here.
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
}

void TestStatisticsQueries::summaryDateRange_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // From 2026-02-01 to 2026-03-15 the department groups hold S2 and S3. Both ends count, so S3,
    // started on 03-15, is included.
    QTest::newRow("from and to") << QDate(2026, 2, 1) << QDate(2026, 3, 15);
    QTest::newRow("only from") << QDate(2026, 2, 10) << QDate();
    QTest::newRow("only to") << QDate() << QDate(2026, 12, 31);
    QTest::newRow("no match") << QDate(2027, 1, 1) << QDate(2027, 12, 31);
}

// Once a date is set an item without a start date is left out; a range matching nothing is empty.
void TestStatisticsQueries::summaryDateRange() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    TestDatabase t;
    QVERIFY(t.isValid());
    addItems(t);
    SummaryStatistics::Conditions c;
    c.grouping = 1;
    c.fromSet = from.isValid();
    c.from = from;
    c.toSet = to.isValid();
    c.to = to;
    QStringList got = rows(t, SummaryStatistics::statement(c), summaryFields);
    // The expected rows apply the same test the statement must: S5's null start date turns into an
    // invalid date and is dropped once any bound is set, and S4 is out as retired.
    QStringList expected = expectedSummary(1, false, [&](const Item& i) {
        const QDate d = QDate::fromString(i.beginDate.toString(), Qt::ISODate);
        return d.isValid() && (!from.isValid() || d >= from) && (!to.isValid() || d <= to);
    });
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
}

void TestStatisticsQueries::repairFilters_data() {
    QTest::addColumn<QString>("dept");
    QTest::addColumn<DetailStatQuery::Value>("reported");
    QTest::addColumn<DetailStatQuery::Value>("repaired");
    QTest::addColumn<QStringList>("expected");
    const DetailStatQuery::Value none;
    // Ordered by report date, then equipment code: the two 2026-01-10 records give S1 before S2.
    // S4's repair is missing because S4 is retired.
    QTest::newRow("no filter") << QString() << none << none
                               << QStringList{u"S1"_s, u"S2"_s, u"S1"_s, u"S3"_s, u"S2"_s};
    QTest::newRow("only to") << QString() << dateValue({}, QDate(2026, 2, 1)) << none
                             << QStringList{u"S1"_s, u"S2"_s, u"S1"_s};
    QTest::newRow("from and to") << QString() << dateValue(QDate(2026, 1, 20), QDate(2026, 3, 1)) << none
                                 << QStringList{u"S1"_s, u"S3"_s};
    // The expected rows leave out both S2 records, the one completed 1900-08-14 and the one with
    // no date, though the first lies before the bound.
    QTest::newRow("repaired to leaves out unfinished")
        << QString() << none << dateValue({}, QDate(2026, 12, 31)) << QStringList{u"S1"_s, u"S1"_s, u"S3"_s};
    // 生产部 takes in S2's 生产部\一车间 but not S3's 生产部二.
    QTest::newRow("department and below")
        << u"生产部"_s << none << none << QStringList{u"S1"_s, u"S2"_s, u"S1"_s, u"S2"_s};
    QTest::newRow("department node") << u"生产部\\一车间"_s << none << none << QStringList{u"S2"_s, u"S2"_s};
}

// The repair window: records of equipment in use, by report date and then equipment number; an
// operator's department takes in the departments below it but not one whose name merely begins alike.
void TestStatisticsQueries::repairFilters() {
    QFETCH(QString, dept);
    QFETCH(DetailStatQuery::Value, reported);
    QFETCH(DetailStatQuery::Value, repaired);
    QFETCH(QStringList, expected);
    TestDatabase t;
    QVERIFY(t.isValid());
    addItems(t);
    addRepair(t, 1, u"S1"_s, u"2026-01-10"_s, u"2026-01-12"_s, 10);
    addRepair(t, 2, u"S2"_s, u"2026-01-10"_s, u"1900-08-14"_s, 20);
    addRepair(t, 3, u"S1"_s, u"2026-01-25"_s, u"2026-02-01"_s, 30);
    addRepair(t, 4, u"S3"_s, u"2026-02-14"_s, u"2026-02-20"_s, 40);
    addRepair(t, 5, u"S2"_s, u"2026-03-02"_s, u""_s, 50);
    addRepair(t, 6, u"S4"_s, u"2026-01-01"_s, u"2026-01-02"_s, 60); // retired: never listed
    const DetailStatKind& kind = DetailStatKind::of(DetailStatKind::Id::Repair);
    // The list holds one value per filter of the kind; index 0 is the report date and index 1 the
    // repair date.
    QList<DetailStatQuery::Value> values(kind.filters.size());
    values[0] = reported;
    values[1] = repaired;
    QCOMPARE(rows(t, DetailStatQuery(kind, values, dept).ordered(), {u"F_SETcode"_s}), expected);
}

// Quotes, percent signs and underscores typed into a text box match themselves.
void TestStatisticsQueries::textFiltersAreLiteral() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addItems(t);
    addRepair(t, 1, u"S1"_s, u"2026-01-10"_s, u""_s, 10, u"油'泵 100%_坏"_s);
    addRepair(t, 2, u"S2"_s, u"2026-01-11"_s, u""_s, 10, u"油'泵 100xx坏"_s);
    const DetailStatKind& kind = DetailStatKind::of(DetailStatKind::Id::Repair);
    QList<DetailStatQuery::Value> values(kind.filters.size());
    // The filter's outer spaces are dropped and %, _ and the quote must match literally. So S1's
    // "油'泵 100%_坏" is found, but S2's "油'泵 100xx坏" is not.
    values[8] = textValue(u" '泵 100%_ "_s);
    QCOMPARE(rows(t, DetailStatQuery(kind, values, {}).ordered(), {u"F_SETcode"_s}), QStringList{u"S1"_s});
    // Filter 8 is cleared so only filter 7 applies; a quote in its text finds no row and the
    // statement still runs.
    values[8] = textValue({});
    values[7] = textValue(u"x'"_s);
    QCOMPARE(rows(t, DetailStatQuery(kind, values, {}).ordered(), {u"F_SETcode"_s}), QStringList{});
}

namespace {

void addParts(TestDatabase& t) {
    const auto part = [&](const QString& code, const QString& type, double price2, double stock) {
        exec(t,
             QStringLiteral("insert into t_goods (F_code, F_name, F_type, F_price1, F_price2, "
                            "F_amount) values (?, ?, ?, ?, ?, ?)"),
             {code, code + u"名"_s, type, price2 * 1.5, price2, stock});
    };
    // flag 1 prints as 进货 and -1 as 退货 in the movements checked below.
    const auto move = [&](const QString& code, const QString& date, double amount, int flag, double price2) {
        exec(t,
             QStringLiteral("insert into t_GoodJTHrec (F_GoodCode, F_editDate, F_amount, "
                            "F_price2, F_OperFlag) values (?, ?, ?, ?, ?)"),
             {code, date, amount, price2, flag});
    };
    const auto use = [&](const QString& table, qint64 mainId, const QString& code, double amount,
                         double price) {
        exec(t,
             QStringLiteral("insert into %1 (F_mainID, F_PJcode, F_amount, F_price, F_totalprice) "
                            "values (?, ?, ?, ?, ?)")
                 .arg(table),
             {mainId, code, amount, price, amount * price});
    };
    // P1: 10 in, 2 back, 3 used by a repair, 1 by a maintenance: 4 left. P2: never moved. P9: not in the
    // catalogue any more.
    part(u"P1"_s, u"电气"_s, 5, 4);
    part(u"P2"_s, u"机械"_s, 7, 6);
    move(u"P1"_s, u"2026-01-02"_s, 10, 1, 5);
    // Written as "p1": the movements expected below show it under part code P1, so the part match
    // ignores case.
    move(u"p1"_s, u"2026-01-03"_s, 2, -1, 5);
    move(u"P9"_s, u"2026-01-04"_s, 8, 1, 2);
    // Main records 7 (repair) and 8 (maintenance) give the part uses their dates, 2026-01-05 and
    // 01-06.
    exec(t, QStringLiteral("insert into T_WXmain (F_mainID, F_SETcode, F_WXdate) values (7, 'S1', "
                           "'2026-01-05')"));
    use(u"T_WXdetail"_s, 7, u"P1"_s, 3, 5);
    exec(t, QStringLiteral("insert into T_BYmain (F_mainID, F_SETcode, F_BYdate) values (8, 'S1', "
                           "'2026-01-06')"));
    use(u"T_BYdetail"_s, 8, u"P1"_s, 1, 5);
}

} // namespace

// Every movement as its own row, returns and uses negative on their record's date; a code the catalogue
// no longer holds has empty part columns.
void TestStatisticsQueries::partMovements() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addParts(t);
    const DetailStatKind& kind = DetailStatKind::of(DetailStatKind::Id::PartMovements);
    QList<DetailStatQuery::Value> values(kind.filters.size());
    const QStringList fields{u"F_editDate"_s, u"F_kind"_s,   u"F_flag"_s,      u"F_code"_s,
                             u"F_goodcode"_s, u"F_amount"_s, u"F_totalprice"_s};
    // Every movement shows even with department 生产部. Each total is amount times price: the return
    // gives -2 × 5 = -10 and P9's receipt 8 × 2 = 16. P9's part code is empty because P9 is not in
    // t_goods.
    QCOMPARE(rows(t, DetailStatQuery(kind, values, u"生产部"_s).ordered(), fields),
             (QStringList{u"2026-01-02|1|进货|P1|P1|10|50"_s, u"2026-01-03|2|退货|P1|p1|-2|-10"_s,
                          u"2026-01-04|1|进货||P9|8|16"_s, u"2026-01-05|4|维修|P1|P1|-3|-15"_s,
                          u"2026-01-06|3|保养|P1|P1|-1|-5"_s}));
    // P9's receipt on 01-04 lies inside these dates but is dropped by the text filter "p", leaving
    // only the repair use.
    values[0] = dateValue(QDate(2026, 1, 4), QDate(2026, 1, 5));
    values[1] = textValue(u"p"_s);
    QCOMPARE(rows(t, DetailStatQuery(kind, values, {}).ordered(), fields),
             QStringList{u"2026-01-05|4|维修|P1|P1|-3|-15"_s});
}

// One row per catalogue part; its stock equals receipts - returns + both (negative) uses, and the stock
// value is the stock at the purchase price.
void TestStatisticsQueries::partStock() {
    TestDatabase t;
    QVERIFY(t.isValid());
    addParts(t);
    const DetailStatKind& kind = DetailStatKind::of(DetailStatKind::Id::PartStock);
    QList<DetailStatQuery::Value> values(kind.filters.size());
    const QStringList fields{u"F_code"_s, u"F_amount"_s,    u"F_totalprice"_s, u"F_enter"_s,     u"F_out"_s,
                             u"F_sale"_s, u"F_salePrice"_s, u"F_sale1"_s,      u"F_salePrice1"_s};
    const QStringList got = rows(t, DetailStatQuery(kind, values, {}).ordered(), fields);
    // P1's value is 4 × 5 = 20 and P2's 6 × 7 = 42. F_sale is the maintenance use (-1, -5) and
    // F_sale1 the repair use (-3, -15). P9 has no row.
    QCOMPARE(got, (QStringList{u"P1|4|20|10|2|-1|-5|-3|-15"_s, u"P2|6|42|0|0|0|0|0|0"_s}));
    const QStringList p1 = got.first().split(QLatin1Char('|'));
    // For P1, 10 - 2 + (-1) + (-3) = 4.
    QCOMPARE(p1[1].toDouble(), p1[3].toDouble() - p1[4].toDouble() + p1[5].toDouble() + p1[7].toDouble());
    // Only P2's row has 机, in its type 机械; P1's type is 电气.
    values[2] = textValue(u"机"_s);
    QCOMPARE(rows(t, DetailStatQuery(kind, values, {}).ordered(), {u"F_code"_s}), QStringList{u"P2"_s});
}

QTEST_GUILESS_MAIN(TestStatisticsQueries)
#include "tst_statisticsqueries.moc"
