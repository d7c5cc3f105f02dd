/*
 * Runs PartListModel against one TestDatabase seeded once in initTestCase with six parts, so every
 * test sees the same rows and none writes to them. Each check builds a fresh model, sets a filter
 * and possibly a sort, waits for the load, then reads codes from the F_code column, found through
 * the model's static column description. Exports are checked by running the model's count and
 * ordered statements directly on the database.
 */
#include "grid/GridRoles.h"
#include "parts/PartListModel.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// The catalogue as its window and the picker list it: which parts a category, a search text and the
// picker's own exclusions select (typed texts matched literally), the count and stock sum from SQL,
// and the order of a title sort, on either engine.
class TestPartListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filterSelects_data();
    void filterSelects();
    void countAndStockSumComeFromSql();
    void titleSortOrdersInSql();
    void orderedStatementReadsTheListAsShown();

private:
    // Returns the codes of a freshly loaded model in list order, or the single entry timeout if
    // loading does not finish.
    QStringList codesListed(const PartListQuery::Filter& filter);

    // Created in initTestCase and kept for the whole run, since the parts are written only once.
    std::unique_ptr<TestDatabase> m_test;
};

namespace {

// Codes written one after another, separated by blanks.
QStringList codeList(const char* codes) {
    // SkipEmptyParts turns an empty string into an empty list and ignores doubled blanks.
    return QString::fromLatin1(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Part {
    const char16_t* code;
    const char16_t* name;
    const char16_t* type;
    const char16_t* address;
    double stock;
    const char16_t* memo;
};

// Codes in code order: the list's default order.
const QList<Part> parts{
    {u"A1-100", u"深沟球轴承", u"机械配件", u"浙江宁波", 5, u"b"},
    {u"B-200", u"交流接触器A1", u"电气配件", u"上海", 12, u"a"},
    {u"C-300", u"密封圈", u"机械", u"江苏A1", 0, u"c"},
    {u"D-400", u"保险丝 50%", u"电气配件", u"O'Neil工厂", 7.5, u"d"},
    {u"E-500", u"保险丝 50x", u"化工机械", u"广州", 3, u"e"},
    {u"F_600", u"油封", u"机械配件", u"天津", 1, u"f"},
};

} // namespace

void TestPartListModel::initTestCase() {
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    for (const Part& p : parts) {
        // F_price1 and F_price2 are the literals 2 and 1 in the statement, so every part has the
        // same prices.
        QVERIFY(m_test->db.execute(
            QStringLiteral("insert into t_goods(F_code, F_name, F_type, F_address, F_amount, F_price1, "
                           "F_price2, F_mem) values(?, ?, ?, ?, ?, 2, 1, ?)"),
            {QString::fromUtf16(p.code), QString::fromUtf16(p.name), QString::fromUtf16(p.type),
             QString::fromUtf16(p.address), p.stock, QString::fromUtf16(p.memo)}));
    }
}

QStringList TestPartListModel::codesListed(const PartListQuery::Filter& filter) {
    PartListModel model(m_test->db);
    model.setFilter(filter);
    if (!model.waitUntilLoaded())
        return {QStringLiteral("timeout")};
    QStringList codes;
    // The column is found by name, so the check does not depend on the column order.
    const int code = int(PartListModel::description().columns().indexOf(QStringLiteral("F_code")));
    for (int row = 0; row < model.rowCount(); ++row)
        codes << model.data(model.index(row, code)).toString();
    return codes;
}

void TestPartListModel::filterSelects_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("excluded");
    QTest::addColumn<QStringList>("codes");
    const QStringList none;
    // With no filter, all six parts are listed in code order.
    QTest::newRow("everything") << QString() << QString() << none
                                << codeList("A1-100 B-200 C-300 D-400 E-500 F_600");
    // The category, given with blanks around it, matches types beginning with 机械 (机械配件 and 机械
    // itself), but not 化工机械, where 机械 is in the middle.
    QTest::newRow("category and those beginning with it")
        << QStringLiteral(" 机械 ") << QString() << none << codeList("A1-100 C-300 F_600");
    // Lower-case a1 with blanks matches A1-100's code, B-200's name 交流接触器A1 and C-300's origin
    // 江苏A1.
    QTest::newRow("text in code, name or origin, any case")
        << QString() << QStringLiteral(" a1 ") << none << codeList("A1-100 B-200 C-300");
    // Both conditions must hold: B-200 contains A1 but its type is 电气配件.
    QTest::newRow("category and text")
        << QStringLiteral("机械") << QStringLiteral("A1") << none << codeList("A1-100 C-300");
    // 50% finds only 保险丝 50%; read as a pattern it would also match 保险丝 50x.
    QTest::newRow("percent is a character")
        << QString() << QStringLiteral("50%") << none << codeList("D-400");
    // The underscore is matched as itself; F_600 is the only part containing F_.
    QTest::newRow("underscore is a character")
        << QString() << QStringLiteral("F_") << none << codeList("F_600");
    // The single quote is matched as typed and finds D-400's origin O'Neil工厂.
    QTest::newRow("quote is a character")
        << QString() << QStringLiteral("O'Neil") << none << codeList("D-400");
    // The exclusion a1-100 differs in case from A1-100 and still leaves it out, so C-300 is the
    // only 机械 part left.
    QTest::newRow("parts the picker added are left out, any case")
        << QStringLiteral("机械") << QString() << codeList("a1-100 F_600") << codeList("C-300");
}

void TestPartListModel::filterSelects() {
    QFETCH(QString, category);
    QFETCH(QString, text);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, codes);
    QCOMPARE(codesListed({category, text, excluded}), codes);
    // No filter may raise a message.
    QVERIFY(m_test->messages.texts().isEmpty());
}

void TestPartListModel::countAndStockSumComeFromSql() {
    PartListModel model(m_test->db);
    // F_amount is marked for a column sum before the filter is set.
    model.setSumColumns({QStringLiteral("F_amount")});
    // 电气 begins 电气配件, the type of B-200 and D-400, whose stocks 12 and 7.5 sum to 19.5.
    model.setFilter({QStringLiteral("电气"), QString(), {}});
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(model.rowCount(), 2);
    const int stock = int(PartListModel::description().columns().indexOf(QStringLiteral("F_amount")));
    // The sum is read through the header's ColumnSumRole, not added up from the rows.
    QCOMPARE(model.headerData(stock, Qt::Horizontal, GridRoles::ColumnSumRole).toDouble(), 19.5);
}

// A title sorts the list in SQL, ascending then descending; the remarks never sort.
void TestPartListModel::titleSortOrdersInSql() {
    // Lower-case names are accepted and mapped to the stored column name; F_mem maps to an empty
    // string, so it cannot sort.
    QVERIFY(PartListQuery::sortableColumn(QStringLiteral("f_mem")).isEmpty());
    QCOMPARE(PartListQuery::sortableColumn(QStringLiteral("f_amount")), QStringLiteral("F_amount"));
    PartListModel model(m_test->db);
    model.setFilter({QStringLiteral("机械"), QString(), {}});
    QVERIFY(model.waitUntilLoaded());
    const int code = int(PartListModel::description().columns().indexOf(QStringLiteral("F_code")));
    const auto codes = [&] {
        QStringList listed;
        for (int row = 0; row < model.rowCount(); ++row)
            listed << model.data(model.index(row, code)).toString();
        return listed;
    };
    // The 机械 parts have stocks 0, 1 and 5, giving C-300, F_600, A1-100 when ascending.
    model.setSort(QStringLiteral("F_amount"), Qt::AscendingOrder);
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(codes(), codeList("C-300 F_600 A1-100"));
    model.setSort(QStringLiteral("F_amount"), Qt::DescendingOrder);
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(codes(), codeList("A1-100 F_600 C-300"));
    // The memos b, f, c would order A1-100, C-300, F_600; the previous descending order stays
    // instead.
    model.setSort(QStringLiteral("F_mem"), Qt::AscendingOrder);
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(codes(), codeList("A1-100 F_600 C-300"));
    // Descending by type, 机械配件 sorts before 机械, so C-300 is last; only the last is checked,
    // because the other two tie.
    model.setSort(QStringLiteral("F_type"), Qt::DescendingOrder);
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(codes().last(), QStringLiteral("C-300"));
}

// What an export reads: every row of the list in the list's order, and their count.
void TestPartListModel::orderedStatementReadsTheListAsShown() {
    PartListModel model(m_test->db);
    // 保险丝 in their names selects D-400 and E-500.
    model.setFilter({QString(), QStringLiteral("保险丝"), {}});
    model.setSort(QStringLiteral("F_amount"), Qt::DescendingOrder);
    QVERIFY(model.waitUntilLoaded());
    // The count statement counts the filtered rows: 2.
    const SqlStatement count = model.countStatement();
    QCOMPARE(m_test->db.scalar(count.text, count.params).toInt(), 2);
    // The rows come back in the model's sort, stock 7.5 before 3, as the list shows them.
    const SqlStatement rows = model.orderedStatement();
    QSqlQuery q = m_test->db.run(rows.text, rows.params);
    QStringList codes;
    while (q.next())
        codes << q.value(QStringLiteral("F_code")).toString();
    QCOMPARE(codes, codeList("D-400 E-500"));
}

QTEST_MAIN(TestPartListModel)
#include "tst_partlistmodel.moc"
