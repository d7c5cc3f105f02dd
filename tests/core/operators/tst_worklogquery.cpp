/*
 * Tests the work log list's filter on date range, part of the operator name and the start of the
 * operation type, and WorkLogQuery::clear, on a TestDatabase filled with four LogRec rows. Each
 * filter row builds a fresh database, lists it through WorkLogListModel and compares the operator
 * names in list order. The clearing test takes lastKey for a filter, adds a matching row
 * afterwards, then clears up to that key and checks that the later row survives.
 */
#include "operators/WorkLogListModel.h"
#include "operators/WorkLogQuery.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// The work log's filter and its clearing: clearing deletes exactly the rows listed, a row written after
// the list was read stays.
class TestWorkLogQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterSelects_data();
    void filterSelects();
    void clearingKeepsWhatWasNotListed();
};

namespace {

// QVERIFY here returns only from this helper, so a failed insert marks the test failed while the
// caller goes on.
void addRow(TestDatabase& t, const QString& name, const QString& type, const QString& date,
            const QString& time) {
    QVERIFY(t.db.execute(
        QStringLiteral(
            "insert into LogRec(F_EmpName, F_OperType, F_OperDate, F_OperTime) values(?, ?, ?, ?)"),
        {name, type, date, time}));
}

// The rows cover what the filters probe: a date one second before December, 张 at the start and in
// the middle of a name, an empty name, a name holding a percent sign, and two 登录失败！ rows for
// clearing.
void fill(TestDatabase& t) {
    addRow(t, QStringLiteral("张三"), QStringLiteral("登录失败！"), QStringLiteral("2026-11-30"),
           QStringLiteral("23:59:59"));
    addRow(t, QStringLiteral("王张明"), QStringLiteral("数据备份：d.back"), QStringLiteral("2026-12-01"),
           QStringLiteral("08:00:00"));
    addRow(t, QString(), QStringLiteral("登录失败！"), QStringLiteral("2026-12-02"),
           QStringLiteral("07:00:00"));
    addRow(t, QStringLiteral("100%"), QStringLiteral("操作员日志管理！"), QStringLiteral("2026-12-02"),
           QStringLiteral("06:00:00"));
}

// The operator names of the rows listed, in the list's order.
QStringList listed(TestDatabase& t, const WorkLogFilter& filter) {
    WorkLogListModel model(t.db);
    model.setFilter(filter);
    // A model that never finishes loading yields the single entry timeout, which fails any
    // comparison instead of hanging the test.
    if (!model.waitUntilLoaded())
        return {QStringLiteral("timeout")};
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.record(row).value(QStringLiteral("F_EmpName")).toString();
    return names;
}

} // namespace

void TestWorkLogQuery::filterSelects_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("operatorPart");
    QTest::addColumn<QString>("typePrefix");
    QTest::addColumn<QStringList>("names");
    // Rows sort by date, then time: the two 2026-12-02 rows order 06:00 before 07:00, so the empty
    // name comes last.
    QTest::newRow("everything, by date and time")
        << QDate() << QDate() << QString() << QString()
        << QStringList{QStringLiteral("张三"), QStringLiteral("王张明"), QStringLiteral("100%"), QString()};
    // With from and to both 2026-12-01, that day's row is selected, so both ends count; 23:59:59
    // of the day before stays out.
    QTest::newRow("date range, both ends included") << QDate(2026, 12, 1) << QDate(2026, 12, 1) << QString()
                                                    << QString() << QStringList{QStringLiteral("王张明")};
    // 张 matches at the start of 张三 and in the middle of 王张明.
    QTest::newRow("operator anywhere in the name")
        << QDate() << QDate() << QStringLiteral("张") << QString()
        << QStringList{QStringLiteral("张三"), QStringLiteral("王张明")};
    // 登录 starts both 登录失败！ types; the unnamed row lists as an empty string.
    QTest::newRow("type from its start only") << QDate() << QDate() << QString() << QStringLiteral("登录")
                                              << QStringList{QStringLiteral("张三"), QString()};
    // 备份 occurs inside 数据备份：d.back but not at its start, so nothing is listed.
    QTest::newRow("type not from its middle")
        << QDate() << QDate() << QString() << QStringLiteral("备份") << QStringList{};
    // 0% is found inside 100%; no other name contains it.
    QTest::newRow("a percent sign is itself")
        << QDate() << QDate() << QStringLiteral("0%") << QString() << QStringList{QStringLiteral("100%")};
}

void TestWorkLogQuery::filterSelects() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, operatorPart);
    QFETCH(QString, typePrefix);
    QFETCH(QStringList, names);
    TestDatabase t;
    QVERIFY(t.isValid());
    fill(t);
    // The filter fields go in the order from, to, operator part, type prefix.
    QCOMPARE(listed(t, {from, to, operatorPart, typePrefix}), names);
}

void TestWorkLogQuery::clearingKeepsWhatWasNotListed() {
    TestDatabase t;
    QVERIFY(t.isValid());
    fill(t);
    const WorkLogFilter failures{QDate(), QDate(), QString(), QStringLiteral("登录失败")};
    // lastKey is read while only the two earlier failure rows match the filter.
    const std::optional<qint64> last = WorkLogQuery::lastKey(t.db, failures);
    QVERIFY(last && *last > 0);
    // Written after the list was read: it is not cleared with the rows listed.
    addRow(t, QStringLiteral("李四"), QStringLiteral("登录失败！"), QStringLiteral("2026-12-03"),
           QStringLiteral("09:00:00"));

    // clear returns the number of rows removed: 2, the failures present when last was read.
    QCOMPARE(WorkLogQuery::clear(t.db, failures, *last), std::optional<qint64>(2));
    // An empty filter lists what remains in date order, with 李四's row of 2026-12-03 last.
    QCOMPARE(listed(t, {}),
             (QStringList{QStringLiteral("王张明"), QStringLiteral("100%"), QStringLiteral("李四")}));
}

QTEST_GUILESS_MAIN(TestWorkLogQuery)
#include "tst_worklogquery.moc"
