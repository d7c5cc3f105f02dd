/*
 * Runs the statement built by EquipmentConditionQuery against four fixed items and compares the
 * codes it selects with each data row's expected list. A row fills one or a few fields of an
 * EquipmentConditions through with(). A fresh TestDatabase per row receives the items through
 * insert(), and results are ordered by code so the lists compare in a fixed order. The items hold
 * the traps the rows probe: codes with _ or -, a spec with %, a factory with a quote and a memo
 * with a backslash. They also hold sibling paths sharing a prefix and a purchase date with a time
 * of day.
 */
#include "equipment/EquipmentConditionQuery.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// The advanced query's statement run against a few items: each condition selects what the operator
// means, typed text matches literally, tree paths select a node and what lies below it, and the
// operator's department restriction holds whatever else is asked.
class TestEquipmentConditionQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectsTheMatchingItems_data();
    void selectsTheMatchingItems();
};

namespace {

using Conditions = EquipmentConditions;
using Range = EquipmentConditions::DateRange;

// One SETs row, its fields in the column order of insert(); useFlag 1 marks the retired item.
struct Item {
    QString code, name, jsCode, type, spec, factory, address, useDept, useStatus, useEmp, operEmp, memo1,
        memo2;
    int useFlag;
    QString buyDate, beginDate;
};

// Dates as stored: the no-date value, and one purchase date written with a time of day.
const QList<Item> items{
    {QStringLiteral("A-001"), QStringLiteral("车床"), QStringLiteral("JS100"),
     QStringLiteral("\\\\机床\\车床"), QStringLiteral("C6140"), QStringLiteral("沈阳机床厂"),
     QStringLiteral("一号车间"), QStringLiteral("\\\\生产部\\一车间"), QStringLiteral("正常"),
     QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("验收合格"), QStringLiteral("无"), 0,
     QStringLiteral("2025-03-01"), QStringLiteral("2025-03-02")},
    {QStringLiteral("A-002"), QStringLiteral("铣床"), QStringLiteral("JS200"),
     QStringLiteral("\\\\机床\\铣床"), QStringLiteral("X62W"), QStringLiteral("北京一机"),
     QStringLiteral("二号车间"), QStringLiteral("\\\\生产部\\二车间"), QStringLiteral("维修中"),
     QStringLiteral("王五"), QStringLiteral("李四"), QString(), QString(), 1, QStringLiteral("2025-02-10"),
     QStringLiteral("2025-02-15")},
    {QStringLiteral("B-001"), QStringLiteral("叉车"), QStringLiteral("JS_300"),
     QStringLiteral("\\\\机床附件"), QStringLiteral("50%"), QStringLiteral("O'Neil"), QStringLiteral("仓库"),
     QStringLiteral("\\\\生产部门"), QStringLiteral("正常"), QStringLiteral("张三丰"), QStringLiteral("赵六"),
     QStringLiteral("a\\b"), QString(), 0, QStringLiteral("2025-03-04 10:00:00"),
     QStringLiteral("1900-08-14")},
    {QStringLiteral("B_002"), QStringLiteral("叉车二"), QStringLiteral("JSX300"), QStringLiteral("\\\\运输"),
     QStringLiteral("500"), QStringLiteral("ONeil"), QStringLiteral("仓库二"), QStringLiteral("\\\\行政部"),
     QStringLiteral("停用"), QString(), QString(), QStringLiteral("ab"), QString(), 0,
     QStringLiteral("1900-08-14"), QStringLiteral("2025-03-05")},
};

// Binds the sixteen values by position, in the same order as the column list. A failed insert
// fails the current test with the database's error text.
void insert(Database& db, const Item& i) {
    QVERIFY2(
        db.execute(QStringLiteral("INSERT INTO SETs(F_code, F_name, F_JScode, F_type, F_spec, F_factory, "
                                  "F_address, F_useDept, F_useStatus, F_useEmp, F_OperEmp, F_memo1, "
                                  "F_memo2, F_useFlag, F_buyDate, F_beginDate) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {i.code, i.name, i.jsCode, i.type, i.spec, i.factory, i.address, i.useDept, i.useStatus,
                    i.useEmp, i.operEmp, i.memo1, i.memo2, i.useFlag, i.buyDate, i.beginDate}),
        qPrintable(db.lastError()));
}

// Builds conditions by letting the lambda set only the fields a row cares about. The rest keep
// their defaults, which restrict nothing, as the "nothing entered" row returning all four items
// shows.
Conditions with(const std::function<void(Conditions&)>& set) {
    Conditions c;
    set(c);
    return c;
}

// Turns code literals into a QStringList; fromLatin1 suffices because every code here is plain
// ASCII.
QStringList codes(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* code : list)
        out << QString::fromLatin1(code);
    return out;
}

} // namespace

void TestEquipmentConditionQuery::selectsTheMatchingItems_data() {
    QTest::addColumn<Conditions>("conditions");
    QTest::addColumn<QStringList>("expected");

    const QDate mar1(2025, 3, 1);
    const QDate mar2(2025, 3, 2);
    const QDate mar4(2025, 3, 4);
    const QDate none;

    // Every expected list is in F_code order, matching the ORDER BY the test appends.
    QTest::newRow("nothing entered") << Conditions{} << codes({"A-001", "A-002", "B-001", "B_002"});
    // The spaces around A are trimmed, so the prefix is A and both A- items match.
    QTest::newRow("code begins with")
        << with([](Conditions& c) { c.code = QStringLiteral(" A "); }) << codes({"A-001", "A-002"});
    // Were _ a wildcard, B_ would also take B-001; only the literal B_ prefix of B_002 may match.
    QTest::newRow("underscore in a code is no wildcard")
        << with([](Conditions& c) { c.code = QStringLiteral("B_"); }) << codes({"B_002"});
    QTest::newRow("name contains") << with([](Conditions& c) { c.name = QStringLiteral("床"); })
                                   << codes({"A-001", "A-002"});
    // JS_ must not match JSX300 of B_002, so only JS_300 of B-001 qualifies.
    QTest::newRow("machine number begins with, underscore literal")
        << with([](Conditions& c) { c.jsCode = QStringLiteral("JS_"); }) << codes({"B-001"});
    // Plain text in the type box matches inside the path: \\机床\\车床, \\机床\\铣床 and \\机床附件 all
    // contain it.
    QTest::newRow("type text matches anywhere in the path")
        << with([](Conditions& c) { c.type = QStringLiteral("机床"); }) << codes({"A-001", "A-002", "B-001"});
    QTest::newRow("type path selects the node and below, not a sibling named alike")
        << with([](Conditions& c) { c.type = QStringLiteral("\\\\机床"); }) << codes({"A-001", "A-002"});
    QTest::newRow("type path of a leaf")
        << with([](Conditions& c) { c.type = QStringLiteral("\\\\机床\\车床"); }) << codes({"A-001"});
    // 50% must not act as a wildcard, or 500 of B_002 would match too.
    QTest::newRow("percent sign in a spec is no wildcard")
        << with([](Conditions& c) { c.spec = QStringLiteral("50%"); }) << codes({"B-001"});
    // The quote must reach SQL as data, and ONeil of B_002 must not match.
    QTest::newRow("quote in a factory")
        << with([](Conditions& c) { c.factory = QStringLiteral("O'Neil"); }) << codes({"B-001"});
    QTest::newRow("address contains")
        << with([](Conditions& c) { c.address = QStringLiteral("车间"); }) << codes({"A-001", "A-002"});
    // \\生产部 takes \\生产部\\一车间 and \\生产部\\二车间 but not the sibling \\生产部门.
    QTest::newRow("department path selects the unit and below, not a sibling named alike")
        << with([](Conditions& c) { c.useDept = QStringLiteral("\\\\生产部"); }) << codes({"A-001", "A-002"});
    QTest::newRow("status begins with")
        << with([](Conditions& c) { c.useStatus = QStringLiteral("正常"); }) << codes({"A-001", "B-001"});
    // A prefix match, so 张三 takes both 张三 and 张三丰.
    QTest::newRow("user begins with")
        << with([](Conditions& c) { c.useEmp = QStringLiteral("张三"); }) << codes({"A-001", "B-001"});
    QTest::newRow("registrar begins with")
        << with([](Conditions& c) { c.operEmp = QStringLiteral("李四"); }) << codes({"A-001", "A-002"});
    // The C++ literal is the three characters a, backslash, b. It must not act as an escape that
    // would also match ab of B_002.
    QTest::newRow("backslash in acceptance notes")
        << with([](Conditions& c) { c.memo1 = QStringLiteral("a\\b"); }) << codes({"B-001"});
    QTest::newRow("remarks contain") << with([](Conditions& c) { c.memo2 = QStringLiteral("无"); })
                                     << codes({"A-001"});
    // Boxes holding only spaces count as empty after trimming, so all four items stay.
    QTest::newRow("blank boxes add nothing") << with([](Conditions& c) {
        c.code = QStringLiteral("  ");
        c.useStatus = QStringLiteral(" ");
    }) << codes({"A-001", "A-002", "B-001", "B_002"});
    // In use means F_useFlag 0; A-002 is the only item with 1.
    QTest::newRow("in use") << with([](Conditions& c) { c.use = Conditions::Use::InUse; })
                            << codes({"A-001", "B-001", "B_002"});
    QTest::newRow("retired") << with([](Conditions& c) { c.use = Conditions::Use::Retired; })
                             << codes({"A-002"});
    // B-001 was bought at 10:00 on 4 March, so the range must reach the end of that day to take
    // it. A-002 (10 February) and the no-date B_002 stay out.
    QTest::newRow("purchase range includes the whole last day") << with([&](Conditions& c) {
        c.buyDate = Range{true, mar1, mar4};
    }) << codes({"A-001", "B-001"});
    // A null lower date leaves the range open below. 1 March, 10 February and the no-date value
    // all fall on or before 1 March; B-001 on 4 March does not.
    QTest::newRow("purchase range with only the upper bound ticked") << with([&](Conditions& c) {
        c.buyDate = Range{true, none, mar1};
    }) << codes({"A-001", "A-002", "B_002"});
    // Unticked, the range adds nothing even though its dates would exclude most items.
    QTest::newRow("purchase range not ticked adds nothing") << with([&](Conditions& c) {
        c.buyDate = Range{false, mar1, mar1};
    }) << codes({"A-001", "A-002", "B-001", "B_002"});
    // On or after 2 March: A-001 (2 March) and B_002 (5 March). A-002 started on 15 February and
    // B-001 carries the no-date value.
    QTest::newRow("start-of-use range with only the lower bound ticked") << with([&](Conditions& c) {
        c.beginDate = Range{true, mar2, none};
    }) << codes({"A-001", "B_002"});
    // Both conditions apply together: prefix A gives A-001 and A-002, and in use drops the retired
    // A-002.
    QTest::newRow("conditions combine") << with([](Conditions& c) {
        c.code = QStringLiteral("A");
        c.use = Conditions::Use::InUse;
    }) << codes({"A-001"});
    // The operator's department acts as a path: \\生产部 and below, excluding \\生产部门 and \\行政部.
    QTest::newRow("operator's department restricts")
        << with([](Conditions& c) { c.operatorDept = QStringLiteral("\\\\生产部"); })
        << codes({"A-001", "A-002"});
    // The box asks for \\行政部, outside the operator's department, and the restriction still
    // applies, so nothing matches.
    QTest::newRow("operator's department holds whatever the department box says") << with([](Conditions& c) {
        c.operatorDept = QStringLiteral("\\\\生产部");
        c.useDept = QStringLiteral("\\\\行政部");
    }) << QStringList{};
}

void TestEquipmentConditionQuery::selectsTheMatchingItems() {
    QFETCH(Conditions, conditions);
    QFETCH(QStringList, expected);

    // A fresh database per data row keeps the rows independent of each other.
    TestDatabase t;
    QVERIFY(t.isValid());
    for (const Item& i : items)
        insert(t.db, i);

    const SqlStatement statement = EquipmentConditionQuery::statement(conditions);
    // ORDER BY F_code is appended to the generated text, so the comparison does not depend on the
    // order in which SQL happens to return rows.
    QSqlQuery q = t.db.run(statement.text + QStringLiteral(" ORDER BY F_code"), statement.params);
    // An inactive query means the statement failed; the database's error text is reported.
    QVERIFY2(q.isActive(), qPrintable(t.db.lastError()));
    QStringList found;
    while (q.next())
        found << q.value(QStringLiteral("F_code")).toString();
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(TestEquipmentConditionQuery)
#include "tst_equipmentconditionquery.moc"
