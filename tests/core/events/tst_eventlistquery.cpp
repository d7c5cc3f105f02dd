/*
 * Checks the list queries for the repair kind against one database that initTestCase fills once.
 * listed() runs the statement EventListQuery::statement builds from an EventFilter and reads back
 * each row's F_memo3 tag, so each data row of listsTheChosenEvents names the repairs a filter must
 * select. The value-list statement is checked apart from the list filters. EventListModel is
 * driven through setFilter, waitUntilLoaded and setSort to check its row count, its column sum and
 * its order. Only initTestCase inserts rows, so every test sees the same eight repairs.
 */
#include "db/Database.h"
#include "events/EventListModel.h"
#include "events/EventListQuery.h"
#include "grid/GridRoles.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// EventFilter has to be a registered metatype to serve as a QTest data column and to come back out
// through QFETCH.
Q_DECLARE_METATYPE(EventFilter)

// What the event managers list: events of items in use (by link key, by number only without one),
// the date range with its whole last day, text filters matched literally, the value lists, the
// department restriction, and the count and sums from SQL.
class TestEventListQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsTheChosenEvents_data();
    void listsTheChosenEvents();
    void valueListOffersEachNonBlankValueOnce_data();
    void valueListOffersEachNonBlankValueOnce();
    void modelCountsAndSumsInSqlAndOrders();

private:
    // The tags (F_memo3) of the listed repairs, in key order.
    QStringList listed(const EventFilter& filter);

    // Created in initTestCase and kept for the whole run; every test reads the rows inserted
    // there.
    std::unique_ptr<TestDatabase> m_test;
};

namespace {

// The tags of a space-separated list.
QStringList tags(const char* list) {
    // SkipEmptyParts makes tags("") an empty list, which is how a data row says nothing is listed.
    return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A repair filter with every other member at its default; the first data row shows that this lists
// every repair of an item in use.
EventFilter repairs() {
    EventFilter f;
    f.kind = EventKind::Id::Repair;
    return f;
}

} // namespace

// Three items (one retired), repairs linked to them by key, two older ones linked by number only, and
// one whose linked item is gone though its copied number still names an item.
void TestEventListQuery::initTestCase() {
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    Database& db = m_test->db;
    const QString item = QStringLiteral(
        "insert into SETs(F_mainID, F_code, F_name, F_useDept, F_useFlag) values(?, ?, ?, ?, ?)");
    // The fourth value is the department path. SB-2's department lies below SB-1's, and SB-4 is
    // the only item with F_useFlag 1, the retired one.
    QVERIFY(db.execute(
        item, {11, QStringLiteral("SB-1"), QStringLiteral("车床"), QStringLiteral("\\\\生产部"), 0}));
    QVERIFY(db.execute(
        item, {12, QStringLiteral("SB-2"), QStringLiteral("铣床"), QStringLiteral("\\\\生产部\\一车间"), 0}));
    QVERIFY(db.execute(
        item, {13, QStringLiteral("SB-3"), QStringLiteral("钻床"), QStringLiteral("\\\\财务部"), 0}));
    QVERIFY(db.execute(
        item, {14, QStringLiteral("SB-4"), QStringLiteral("磨床"), QStringLiteral("\\\\生产部"), 1}));
    const QString repair = QStringLiteral("insert into T_WXmain(F_setID, F_SETcode, F_WXdate, F_WXtype, "
                                          "F_memo1, F_WXprice, F_memo3) values(?, ?, ?, ?, ?, ?, ?)");
    // For each repair: the item key (null or 0 for number only, 99 for an item that does not
    // exist), the copied item number, date, repair type (empty for c, blank for e), fault text in
    // F_memo1, price, and the tag the tests compare. Row b falls late on the last day of May so
    // the end date is tested over its whole day.
    const struct {
        QVariant link;
        QString code, date, type;
        QVariant fault;
        double price;
        QString tag;
    } rows[] = {
        {11, QStringLiteral("SB-1"), QStringLiteral("2024-05-01"), QStringLiteral("大修"),
         QStringLiteral("it's 100% ok"), 100, QStringLiteral("a")},
        {11, QStringLiteral("SB-1"), QStringLiteral("2024-05-31 16:30:00"), QStringLiteral("大修"),
         QStringLiteral("a_b"), 50.5, QStringLiteral("b")},
        {12, QStringLiteral("SB-2"), QStringLiteral("2024-06-01"), QString(), QStringLiteral("axb"), 7,
         QStringLiteral("c")},
        {13, QStringLiteral("SB-3"), QStringLiteral("2024-05-10"), QStringLiteral("中修"),
         QStringLiteral("plain"), 1, QStringLiteral("d")},
        {14, QStringLiteral("SB-4"), QStringLiteral("2024-05-10"), QStringLiteral("报废前"),
         QStringLiteral("x"), 1, QStringLiteral("retired")},
        {QVariant(), QStringLiteral("SB-2"), QStringLiteral("2024-04-30"), QStringLiteral("  "), QVariant(),
         2, QStringLiteral("e")},
        {0, QStringLiteral("SB-4"), QStringLiteral("2024-05-05"), QStringLiteral("小修"), QStringLiteral("x"),
         1, QStringLiteral("retired by number")},
        {99, QStringLiteral("SB-1"), QStringLiteral("2024-05-06"), QStringLiteral("小修"),
         QStringLiteral("x"), 1, QStringLiteral("item gone")},
    };
    for (const auto& r : rows)
        QVERIFY(db.execute(repair, {r.link, r.code, r.date, r.type, r.fault, r.price, r.tag}));
}

QStringList TestEventListQuery::listed(const EventFilter& filter) {
    const SqlStatement statement = EventListQuery::statement(filter);
    // ORDER BY F_ID gives insertion order, so the expected tags follow the order of the rows
    // array.
    QSqlQuery q = m_test->db.run(statement.text + QStringLiteral(" ORDER BY F_ID"), statement.params);
    QStringList tags;
    while (q.next())
        tags << q.value(QStringLiteral("F_memo3")).toString();
    return tags;
}

void TestEventListQuery::listsTheChosenEvents_data() {
    QTest::addColumn<EventFilter>("filter");
    QTest::addColumn<QStringList>("tags");
    // Starts from repairs() and applies one change, so each row differs from the full list by a
    // single condition.
    const auto with = [](auto change) {
        EventFilter f = repairs();
        change(f);
        return f;
    };
    const QString fault = QStringLiteral("故障描述");
    // Both events of the retired SB-4 are left out, and so is the event keyed to 99: it is matched
    // by key alone, even though its number SB-1 names an item in use.
    QTest::newRow("both ends open: every event of an item in use") << repairs() << tags("a b c d e");
    // b at 16:30 on 31 May still counts, while c on 1 June and e on 30 April fall outside.
    QTest::newRow("both ends inclusive, the last day to its end") << with([](EventFilter& f) {
        f.from = QDate(2024, 5, 1);
        f.to = QDate(2024, 5, 31);
    }) << tags("a b d");
    QTest::newRow("from only") << with([](EventFilter& f) { f.from = QDate(2024, 5, 11); }) << tags("b c");
    QTest::newRow("to only") << with([](EventFilter& f) { f.to = QDate(2024, 4, 30); }) << tags("e");
    // This only matches if the leading space is dropped, because "it's 100% ok" has a t, not a
    // space, before the quote. The quote and the % are then compared as plain characters.
    QTest::newRow("quote and percent sign literal") << with([&](EventFilter& f) {
        f.searchField = fault;
        f.searchValue = QStringLiteral(" 's 100% ");
    }) << tags("a");
    // If _ were a LIKE wildcard, c's "axb" would match as well.
    QTest::newRow("underscore literal") << with([&](EventFilter& f) {
        f.searchField = fault;
        f.searchValue = QStringLiteral("a_b");
    }) << tags("b");
    // e is the event dropped, since its F_memo1 is null.
    QTest::newRow("field chosen, nothing typed: events without a value left out")
        << with([&](EventFilter& f) { f.searchField = fault; }) << tags("a b c d");
    // 事故经过 is a field of another kind, so the filter ignores it instead of matching nothing.
    QTest::newRow("a field of another kind is no condition") << with([](EventFilter& f) {
        f.searchField = QStringLiteral("事故经过");
        f.searchValue = QStringLiteral("zzz");
    }) << tags("a b c d e");
    QTest::newRow("chosen value") << with([](EventFilter& f) {
        f.listType = QStringLiteral("维修类型");
        f.listValue = QStringLiteral("大修");
    }) << tags("a b");
    // Read as a pattern, 大% would match a and b; read literally, it matches nothing.
    QTest::newRow("value taken literally") << with([](EventFilter& f) {
        f.listType = QStringLiteral("维修类型");
        f.listValue = QStringLiteral("大%");
    }) << tags("");
    // c is kept because SB-2's department lies below 生产部, and e is kept through its number SB-2
    // alone; d of 财务部 is left out.
    QTest::newRow("department and the departments below it")
        << with([](EventFilter& f) { f.operatorDept = QStringLiteral("\\\\生产部"); }) << tags("a b c e");
    QTest::newRow("another department's events hidden")
        << with([](EventFilter& f) { f.operatorDept = QStringLiteral("\\\\财务部"); }) << tags("d");
}

void TestEventListQuery::listsTheChosenEvents() {
    QFETCH(EventFilter, filter);
    QFETCH(QStringList, tags);
    QCOMPARE(listed(filter), tags);
}

void TestEventListQuery::valueListOffersEachNonBlankValueOnce_data() {
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QStringList>("values");
    // Only 大修 and 中修 remain. c's empty type and e's blank type are dropped, 报废前 and the 小修 by
    // number belong to the retired SB-4, and the other 小修 belongs to item 99, which does not
    // exist.
    QTest::newRow("unrestricted") << QString() << QStringList{QStringLiteral("大修"), QStringLiteral("中修")};
    // 中修 belongs to SB-3, whose department is 财务部.
    QTest::newRow("restricted") << QStringLiteral("\\\\生产部") << QStringList{QStringLiteral("大修")};
}

// Whatever the dates and the text filter; no empty or blank value, none of retired items.
void TestEventListQuery::valueListOffersEachNonBlankValueOnce() {
    QFETCH(QString, dept);
    QFETCH(QStringList, values);
    EventFilter f = repairs();
    f.operatorDept = dept;
    // A from date after every event and a text no event contains would empty the list by
    // themselves, so any value returned shows these conditions are not applied.
    f.from = QDate(2030, 1, 1);
    f.searchField = QStringLiteral("故障描述");
    f.searchValue = QStringLiteral("nothing like it");
    f.listType = QStringLiteral("维修类型");
    const SqlStatement statement = EventListQuery::valueListStatement(f);
    QSqlQuery q = m_test->db.run(statement.text, statement.params);
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    // Both lists are sorted so that order is not what gets compared; a 大修 returned twice would
    // still show up as a difference.
    std::sort(got.begin(), got.end());
    std::sort(values.begin(), values.end());
    QCOMPARE(got, values);
    f.listType = QStringLiteral("事故级别");
    // 事故级别 is not a value list of repairs, so no statement is built.
    QVERIFY(EventListQuery::valueListStatement(f).isEmpty());
}

void TestEventListQuery::modelCountsAndSumsInSqlAndOrders() {
    EventListModel model(m_test->db, EventKind::Id::Repair);
    model.setSumColumns({QStringLiteral("F_WXprice")});
    EventFilter f = repairs();
    f.from = QDate(2024, 5, 1);
    f.to = QDate(2024, 5, 31);
    model.setFilter(f);
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(model.rowCount(), 3);
    const int price = int(model.table().columns().indexOf(QStringLiteral("F_WXprice")));
    // The May filter lists a, b and d, so the sum is 100 + 50.5 + 1 = 151.5.
    QCOMPARE(model.headerData(price, Qt::Horizontal, GridRoles::ColumnSumRole).toDouble(), 151.5);
    // The event's date orders by default; a memo never sorts.
    QStringList order;
    for (int row = 0; row < model.rowCount(); ++row)
        order << model.record(row).value(QStringLiteral("F_memo3")).toString();
    // Dates ascending: a on 1 May, d on 10 May, b on 31 May.
    QCOMPARE(order, tags("a d b"));
    QCOMPARE(model.sortColumn(), QStringLiteral("F_WXdate"));
    // A sort on the memo F_memo1 is refused and the date sort stays in place.
    model.setSort(QStringLiteral("F_memo1"), Qt::DescendingOrder);
    QCOMPARE(model.sortColumn(), QStringLiteral("F_WXdate"));
    // This sort reloads, so the test waits again. Descending by price gives a (100), b (50.5), d
    // (1).
    model.setSort(QStringLiteral("F_WXprice"), Qt::DescendingOrder);
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(model.record(0).value(QStringLiteral("F_memo3")).toString(), QStringLiteral("a"));
    const qint64 d = model.record(1).value(QStringLiteral("F_ID")).toLongLong();
    // rowOfId maps an F_ID back to its row in the current order.
    QCOMPARE(model.rowOfId(d), 1);
}

QTEST_GUILESS_MAIN(TestEventListQuery)
#include "tst_eventlistquery.moc"
