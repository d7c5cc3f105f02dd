/*
 * Tests the equipment list's SQL built from an EquipmentFilter: which codes it selects, that the
 * operator's department restriction opens the statement, that prefix and tree-node filters become
 * index range searches, and that contains-searches agree with a plain LIKE scan. initTestCase
 * fills one shared database once, before the other test functions run. codes() runs a statement
 * and returns its codes sorted, so expected lists need no order. The last test builds its own
 * database because it needs different rows.
 */
#include "db/LikePattern.h"
#include "equipment/EquipmentQuery.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <algorithm>
#include <memory>

// Registers EquipmentFilter with the meta-type system so that QTest data columns can hold it.
Q_DECLARE_METATYPE(EquipmentFilter)

class TestEquipmentQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void selects_data();
    void selects();
    void restrictionComesFirst();
    void prefixPatternsUseTheIndex_data();
    void prefixPatternsUseTheIndex();
    void containsFindsWhatAScanFinds();

private:
    // Runs the filter's statement on the shared database and returns the sorted codes. If the
    // query did not run, it adds a 'failed:' entry with the error, so a broken statement fails the
    // comparison with its cause in view.
    QStringList codes(const EquipmentFilter& filter);

    // Created in initTestCase and read by every data row; no test function inserts into it
    // afterwards.
    std::unique_ptr<TestDatabase> m_test;
};

namespace {

// One SETs row as UTF-16 literals. A nullptr name or spec stores SQL NULL, and retired goes to
// F_useFlag.
struct Item {
    const char16_t* code;
    const char16_t* name; // nullptr: NULL
    const char16_t* type;
    const char16_t* dept;
    const char16_t* spec; // nullptr: NULL
    int retired;
    const char16_t* status;
    const char16_t* user;
};

// Each item exists to tell one rule apart: siblings whose names begin like a node's, values with
// wildcard, quote, backslash and escape characters, empty and missing values.
const Item items[] = {
    {u"A1", u"数控车床", u"\\\\机床\\车床", u"\\\\生产部\\一车间", u"CK6140", 0, u"正常使用", u"张伟"},
    {u"A2", u"普通车床", u"\\\\机床\\车床", u"\\\\生产部\\二车间", u"C620", 1, u"报废", u"王芳"},
    {u"A3", u"摇臂钻床", u"\\\\机床", u"\\\\生产部", u"Z3050", 0, u"闲置", u"张伟"},
    {u"B1", u"三爪卡盘", u"\\\\机床附件\\卡盘", u"\\\\生产部门\\仓库", u"", 0, u"正常使用", u"李娜"},
    {u"X'1", u"50%_折扣'设备\\甲", u"\\\\其他", u"\\\\行政部", u"a_b%c\\d", 0, u"正常使用", u"刘洋"},
    {u"X2", u"50折扣设备", u"\\\\其他", u"\\\\行政部", u"aXbYc\\d", 0, u"正常使用", u"刘洋"},
    {u"ab!c", nullptr, u"\\\\其他", u"\\\\行政部", nullptr, 0, u"正常使用", u"刘洋"},
};

// Maps nullptr to a null QString variant, which binds as SQL NULL, and any other text to its
// QString.
QVariant value(const char16_t* text) {
    return text ? QVariant(QString::fromUtf16(text)) : QVariant(QMetaType::fromType<QString>());
}

// A filter with only the search box set: field is the label shown to the user, text is the typed
// value.
EquipmentFilter search(const QString& field, const QString& text) {
    EquipmentFilter f;
    f.searchField = field;
    f.searchValue = text;
    return f;
}

} // namespace

void TestEquipmentQuery::initTestCase() {
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    // user fills both F_useEmp and F_OperEmp, so the user and registrar list types see the same
    // names.
    for (const Item& i : items) {
        QVERIFY2(m_test->db.execute(
                     QStringLiteral("INSERT INTO SETs (F_code, F_name, F_type, F_useDept, F_spec, F_useFlag, "
                                    "F_useStatus, F_useEmp, F_OperEmp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {value(i.code), value(i.name), value(i.type), value(i.dept), value(i.spec), i.retired,
                      value(i.status), value(i.user), value(i.user)}),
                 qPrintable(m_test->db.lastError()));
    }
}

QStringList TestEquipmentQuery::codes(const EquipmentFilter& filter) {
    const SqlStatement statement = EquipmentQuery::statement(filter);
    QSqlQuery query = m_test->db.run(statement.text, statement.params);
    QStringList found;
    while (query.next())
        found << query.value(QStringLiteral("F_code")).toString();
    // isActive is tested after reading, so a statement that failed to prepare or run shows up as
    // an extra entry rather than an empty list.
    if (!query.isActive())
        found << QStringLiteral("failed: ") + m_test->db.lastError();
    std::sort(found.begin(), found.end());
    return found;
}

void TestEquipmentQuery::selects_data() {
    QTest::addColumn<EquipmentFilter>("filter");
    QTest::addColumn<QStringList>("expected");

    // The codes in ascending order.
    const auto list = [](const char* codes) {
        // Splits on spaces and drops empty parts, so list("") is an empty list.
        QStringList l = QString::fromUtf8(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::sort(l.begin(), l.end());
        return l;
    };
    EquipmentFilter all;
    all.includeRetired = true;

    // A2 has F_useFlag 1 and is left out unless includeRetired is set.
    QTest::newRow("items in use") << EquipmentFilter() << list("A1 A3 B1 X'1 X2 ab!c");
    QTest::newRow("包含已停用 adds retired items") << all << list("A1 A2 A3 B1 X'1 X2 ab!c");

    // ' a ' is trimmed and matched at the start without letter case: A1, A3 and ab!c begin with
    // it, while X'1 and X2 do not.
    QTest::newRow("number begins with, any case")
        << search(QStringLiteral("设备编号"), QStringLiteral(" a ")) << list("A1 A3 ab!c");
    QTest::newRow("name contains") << search(QStringLiteral("设备名称"), QStringLiteral("车床"))
                                   << list("A1");
    QTest::newRow("model (F_spec) begins with")
        << search(QStringLiteral("设备规格"), QStringLiteral("C")) << list("A1");
    // The trimmed value is empty, so every non-null spec, B1's empty one included, begins with it.
    // Only ab!c, whose spec is NULL, drops out.
    QTest::newRow("empty value: empty texts, not nulls")
        << search(QStringLiteral("设备规格"), QStringLiteral("  ")) << list("A1 A3 B1 X'1 X2");
    QTest::newRow("empty value, contains: not nulls")
        << search(QStringLiteral("设备名称"), QString()) << list("A1 A3 B1 X'1 X2");
    QTest::newRow("unknown search field adds nothing")
        << search(QStringLiteral("无此字段"), QStringLiteral("A1")) << list("A1 A3 B1 X'1 X2 ab!c");

    QTest::newRow("percent and underscore are literal")
        << search(QStringLiteral("设备名称"), QStringLiteral("50%_折扣")) << list("X'1");
    QTest::newRow("quote is literal")
        << search(QStringLiteral("设备编号"), QStringLiteral("X'")) << list("X'1");
    // Read as wildcards, 'a_b%c\\d' would also match X2's spec 'aXbYc\\d'. Matching it literally
    // leaves only X'1.
    QTest::newRow("backslash and wildcards in a prefix")
        << search(QStringLiteral("设备规格"), QStringLiteral("a_b%c\\d")) << list("X'1");
    QTest::newRow("backslash in a contained value")
        << search(QStringLiteral("设备名称"), QStringLiteral("设备\\甲")) << list("X'1");
    // 'ab!' must find ab!c, the only code that begins with those three characters.
    QTest::newRow("escape character is literal")
        << search(QStringLiteral("设备编号"), QStringLiteral("ab!")) << list("ab!c");
    // The NUL is dropped, leaving '车床'. Among items in use only A1's name contains it; A2's name
    // does too, but A2 is retired.
    QTest::newRow("NUL in a contained value is left out")
        << search(QStringLiteral("设备名称"), QStringLiteral("车") + QChar(0) + QStringLiteral("床"))
        << list("A1");
    // A leading NUL must not turn the search into one that matches everything: the expected list
    // is empty.
    QTest::newRow("NUL before a value matches nothing more")
        << search(QStringLiteral("设备名称"), QChar(0) + QStringLiteral("无此设备")) << list("");
    // Tab and U+0001 are dropped as well, leaving the prefix 'A1'.
    QTest::newRow("control characters in a prefix")
        << search(QStringLiteral("设备编号"), QStringLiteral("A\t\u00011")) << list("A1");

    EquipmentFilter f;
    f.typePath = QStringLiteral("\\\\");
    QTest::newRow("type root selects nothing") << f << list("A1 A3 B1 X'1 X2 ab!c");
    f.typePath = QStringLiteral("\\\\机床");
    QTest::newRow("type node: itself and below, not \\\\机床附件") << f << list("A1 A3");
    f.typePath = QStringLiteral("\\\\机床\\车床");
    QTest::newRow("type node at level 2") << f << list("A1");
    f = EquipmentFilter();
    f.deptPath = QStringLiteral("\\\\生产部");
    QTest::newRow("department node, not \\\\生产部门") << f << list("A1 A3");
    // includeRetired also widens the department filter: A2, retired under \\\\生产部\\二车间, now
    // appears.
    f.includeRetired = true;
    QTest::newRow("department node with retired items") << f << list("A1 A2 A3");

    f = EquipmentFilter();
    // operatorDept limits the list to the operator's own department subtree.
    f.operatorDept = QStringLiteral("\\\\生产部\\一车间");
    QTest::newRow("restricted operator") << f << list("A1");
    f.includeRetired = true;
    // Asking for \\\\行政部, with retired items and a search field, cannot reach beyond the
    // operator's \\\\生产部\\一车间, so nothing matches.
    f.deptPath = QStringLiteral("\\\\行政部");
    f.searchField = QStringLiteral("设备编号");
    QTest::newRow("restriction is never bypassed") << f << QStringList();
    f = EquipmentFilter();
    f.operatorDept = QStringLiteral("\\\\生产部");
    QTest::newRow("restriction to a department: its units, not \\\\生产部门") << f << list("A1 A3");
    // A department made only of spaces counts as none, so every item in use is listed.
    f.operatorDept = QStringLiteral("  ");
    QTest::newRow("blank department: unrestricted") << f << list("A1 A3 B1 X'1 X2 ab!c");

    f = EquipmentFilter();
    // With no listType set, the list value filters F_useStatus.
    f.listValue = QStringLiteral("正常使用");
    QTest::newRow("state (the default list type)") << f << list("A1 B1 X'1 X2 ab!c");
    f.listType = QStringLiteral("使用人员");
    f.listValue = QStringLiteral("张伟");
    QTest::newRow("user") << f << list("A1 A3");
    f.listType = QStringLiteral("制单人员");
    f.listValue = QStringLiteral("刘洋");
    QTest::newRow("registrar") << f << list("X'1 X2 ab!c");
    f.listValue = QString();
    QTest::newRow("the 全部 row adds nothing") << f << list("A1 A3 B1 X'1 X2 ab!c");
}

void TestEquipmentQuery::selects() {
    QFETCH(EquipmentFilter, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(codes(filter), expected);
}

// The statement the reports reuse starts with the restriction, so nothing appended can lift it.
void TestEquipmentQuery::restrictionComesFirst() {
    // With search, type and restriction all set, the restriction must still come first. Its first
    // parameter is the department path itself, the lower bound of the range.
    EquipmentFilter f = search(QStringLiteral("设备名称"), QStringLiteral("车床"));
    f.operatorDept = QStringLiteral("\\\\生产部");
    f.typePath = QStringLiteral("\\\\机床");
    const SqlStatement statement = EquipmentQuery::statement(f);
    QVERIFY2(statement.text.startsWith(QStringLiteral("SELECT * FROM SETs WHERE (F_useDept >= ?")),
             qPrintable(statement.text));
    QCOMPARE(statement.params.first().toString(), QStringLiteral("\\\\生产部"));
}

void TestEquipmentQuery::prefixPatternsUseTheIndex_data() {
    QTest::addColumn<EquipmentFilter>("filter");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("column");

    // 'SB_2019%' is a prefix whose wildcards count literally, yet it must still be searched as an
    // F_code range on ix_sets_code.
    QTest::newRow("number") << search(QStringLiteral("设备编号"), QStringLiteral("SB_2019%"))
                            << QStringLiteral(
                                   "SEARCH SETs USING COVERING INDEX ix_sets_code (F_code>? AND F_code<?)")
                            << QStringLiteral("f_code");
    EquipmentFilter type;
    type.typePath = QStringLiteral("\\\\机床");
    QTest::newRow("type node") << type
                               << QStringLiteral(
                                      "SEARCH SETs USING COVERING INDEX ix_sets_type (F_type>? AND F_type<?)")
                               << QStringLiteral("f_type");
    EquipmentFilter dept;
    dept.operatorDept = QStringLiteral("\\\\生产部");
    // The restriction alone, with no search, must also become a range on F_useDept's index.
    QTest::newRow("department restriction")
        << dept
        << QStringLiteral("SEARCH SETs USING COVERING INDEX ix_sets_dept (F_useDept>? AND F_useDept<?)")
        << QStringLiteral("f_usedept");
}

// Prefixes and tree nodes are ranges of the column's index on both engines: in SQLite the list's count
// and sums read one range of one index and nothing else; a server, told to avoid reading the whole
// table, reads a range of the column's index (its plans for a handful of rows are its own affair).
void TestEquipmentQuery::prefixPatternsUseTheIndex() {
    QFETCH(EquipmentFilter, filter);
    QFETCH(QString, search);
    QFETCH(QString, column);
    const SqlStatement statement = EquipmentQuery::statement(filter);
    // Wrapping the statement in the count and sum the list shows checks the plan of the query that
    // actually runs, not only the bare select.
    const QString counting =
        QStringLiteral("SELECT count(*), coalesce(sum(F_OriginValue), 0) FROM (%1) AS listed")
            .arg(statement.text);
    QStringList steps;
    if (m_test->db.isServer()) {
        // A server prepares no EXPLAIN: the values are written into it.
        QString explain = QStringLiteral("EXPLAIN ");
        qsizetype param = 0;
        // Each '?' in the counting text is replaced, in order, by the next parameter as a quoted
        // literal with embedded quotes doubled. The inserted values are not scanned again.
        for (const QChar c : counting) {
            if (c == QLatin1Char('?'))
                explain += QLatin1Char('\'') +
                           statement.params.value(param++).toString().replace(QLatin1Char('\''),
                                                                              QStringLiteral("''")) +
                           QLatin1Char('\'');
            else
                explain += c;
        }
        // With sequential scans turned off, the planner picks an index whenever one applies, even
        // on a table this small.
        QVERIFY(m_test->db.execute(QStringLiteral("SET enable_seqscan = off")));
        QSqlQuery plan = m_test->db.run(explain);
        while (plan.next())
            steps << plan.value(0).toString();
        QVERIFY(m_test->db.execute(QStringLiteral("RESET enable_seqscan")));
        // The server prints a range as 'Index Cond: ((column >= …'. The column is given in lower
        // case, the way the plan prints it.
        const QString range = QStringLiteral("Index Cond: ((%1 >= ").arg(column);
        QVERIFY2(steps.join(QLatin1Char('\n')).contains(range), qPrintable(steps.join(QLatin1Char('\n'))));
        return;
    }
    QSqlQuery plan = m_test->db.run(QStringLiteral("EXPLAIN QUERY PLAN ") + counting, statement.params);
    while (plan.next())
        steps << plan.value(QStringLiteral("detail")).toString();
    // In SQLite the whole plan must be that one SEARCH step; any extra step, such as a scan or a
    // temporary b-tree, fails the test.
    QVERIFY2(steps == QStringList{search}, qPrintable(steps.join(QLatin1Char('\n'))));
}

// A search of names or makers goes through the column's distinct values and its index; it finds
// exactly the items a scan of the column with the same pattern finds.
void TestEquipmentQuery::containsFindsWhatAScanFinds() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // The texts differ in letter case, hold quote, percent, underscore and backslash characters,
    // and include an empty string and a NULL.
    const QList<const char16_t*> texts{u"数控车床", u"普通车床", u"ABC精密",  u"abc精密", u"Ab'c",
                                       u"50%_折扣", u"50折扣",   u"路径\\甲", u"x_y",     u"xay",
                                       u"车",       u"",         nullptr};
    // The maker index (i*5+3) % 13 visits every text once. For i = 0 it gives texts[3] 'abc精密',
    // and for i = 2 it gives texts[0].
    for (int i = 0; i < texts.size(); ++i) {
        // Names and makers paired differently, so a term's name and maker matches differ.
        QVERIFY(t.db.execute(
            QStringLiteral("INSERT INTO SETs (F_code, F_name, F_factory) VALUES (?, ?, ?)"),
            {QStringLiteral("N%1").arg(i), value(texts.at(i)), value(texts.at((i * 5 + 3) % texts.size()))}));
    }
    const QList<const char16_t*> terms{u"车床", u"床", u"'",   u"%",    u"_", u"\\",   u"!",    u"ab",
                                       u"AB",   u"aB", u"c精", u"50%_", u"y", u"无此", u"精密", u""};
    for (const QString& field : {QStringLiteral("设备名称"), QStringLiteral("制造厂家")}) {
        // searchField maps the label to its column. The result is dereferenced, so both labels
        // must be known.
        const QString column = EquipmentQuery::searchField(field)->column;
        for (const char16_t* term : terms) {
            const QString text = QString::fromUtf16(term);
            const SqlStatement searched = EquipmentQuery::statement(search(field, text));
            const auto keys = [&](const QString& sql, const QVariantList& params) {
                QStringList found;
                QSqlQuery q = t.db.run(sql, params);
                while (q.next())
                    found << q.value(0).toString();
                std::sort(found.begin(), found.end());
                return found;
            };
            // The reference result: items in use whose column contains the term, found with the
            // same escaped pattern and escape clause.
            const QStringList scanned =
                keys(QStringLiteral("SELECT F_code FROM SETs WHERE F_useFlag = 0 AND %1 LIKE ?%2")
                         .arg(column, LikePattern::escapeClause()),
                     {LikePattern::contains(text)});
            // The searched statement is wrapped so that only F_code is read. Both lists are
            // sorted, so the order in which rows are found does not matter.
            QVERIFY2(keys(QStringLiteral("SELECT F_code FROM (%1) AS s").arg(searched.text),
                          searched.params) == scanned,
                     qPrintable(field + QLatin1Char(' ') + text));
        }
    }
}

QTEST_GUILESS_MAIN(TestEquipmentQuery)
#include "tst_equipmentquery.moc"
