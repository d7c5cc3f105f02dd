/*
 * Runs the equipment picker's generated statement against five inserted rows and compares the
 * codes it returns, in order, with each case's expectation. The data function supplies one Filter
 * per case. The test function inserts the rows into a fresh database, runs the statement text with
 * its parameters and collects F_code.
 */
#include "equipment/EquipmentPickerQuery.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// The picker's list run against a few items: items in use only, in code order, narrowed by the search
// boxes (matched literally), the type node with what lies below it, and the operator's department.
class TestEquipmentPickerQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheMatchingItemsInUse_data();
    void listsTheMatchingItemsInUse();
};

namespace {

using Filter = EquipmentPickerQuery::Filter;

// One SETs row to insert. useFlag 1 marks an item that is no longer in use, which the picker must
// leave out.
struct Item {
    const char* code;
    QString name;
    const char* jsCode;
    QString type;
    QString useDept;
    int useFlag;
};

// Each row separates one rule. A-02 is out of use. 'B%01' and its name hold wildcard and quote
// characters. The type \\\\机床附件 and the department \\\\生产部门 begin like \\\\机床 and \\\\生产部 without
// lying below them. The codes are inserted out of code order.
const QList<Item> items{
    {"C-01", QStringLiteral("车床"), "J-100", QStringLiteral("\\\\机床\\车床"), QStringLiteral("\\\\生产部"),
     0},
    {"A-01", QStringLiteral("铣床"), "J_200", QStringLiteral("\\\\机床"),
     QStringLiteral("\\\\生产部\\一车间"), 0},
    {"A-02", QStringLiteral("旧铣床"), "J_201", QStringLiteral("\\\\机床"), QStringLiteral("\\\\生产部"), 1},
    {"B%01", QStringLiteral("夹具 O'Neil"), "X-300", QStringLiteral("\\\\机床附件"),
     QStringLiteral("\\\\生产部门"), 0},
    {"B-01", QStringLiteral("叉车"), "X-301", QStringLiteral("\\\\运输"), QStringLiteral("\\\\行政部"), 0},
};

// Builds a default Filter and lets the lambda set one field, so each data row names only what it
// changes.
Filter with(const std::function<void(Filter&)>& set) {
    Filter f;
    set(f);
    return f;
}

// Turns the ASCII codes into the expected list; fromLatin1 is enough because every code is ASCII.
QStringList codes(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* code : list)
        out << QString::fromLatin1(code);
    return out;
}

} // namespace

void TestEquipmentPickerQuery::listsTheMatchingItemsInUse_data() {
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("everything in use, in code order") << Filter{} << codes({"A-01", "B%01", "B-01", "C-01"});
    QTest::newRow("the root selects no type") << with([](Filter& f) { f.typePath = QStringLiteral("\\\\"); })
                                              << codes({"A-01", "B%01", "B-01", "C-01"});
    QTest::newRow("a type selects its subtree but no sibling named alike, nor retired items")
        << with([](Filter& f) { f.typePath = QStringLiteral("\\\\机床"); }) << codes({"A-01", "C-01"});
    // The spaces around ' B% ' are expected to be trimmed, and the percent must match only itself,
    // so 'B-01' is left out.
    QTest::newRow("code begins with, percent literal")
        << with([](Filter& f) { f.code = QStringLiteral(" B% "); }) << codes({"B%01"});
    QTest::newRow("name contains, quote literal")
        << with([](Filter& f) { f.name = QStringLiteral("O'Neil"); }) << codes({"B%01"});
    // Read as a wildcard, '_' would also match J-100 (C-01). Matched literally it finds J_200 and
    // J_201, and J_201 belongs to A-02, which is out of use.
    QTest::newRow("machine number contains, underscore literal")
        << with([](Filter& f) { f.jsCode = QStringLiteral("J_"); }) << codes({"A-01"});
    // \\\\生产部 takes C-01 and A-01 from its own subtree but not 'B%01', whose department only
    // begins with the same text.
    QTest::newRow("operator's department")
        << with([](Filter& f) { f.operatorDept = QStringLiteral("\\\\生产部"); }) << codes({"A-01", "C-01"});
}

void TestEquipmentPickerQuery::listsTheMatchingItemsInUse() {
    QFETCH(Filter, filter);
    QFETCH(QStringList, expected);

    TestDatabase t;
    QVERIFY(t.isValid());
    for (const Item& i : items)
        QVERIFY(t.db.execute(QStringLiteral("INSERT INTO SETs(F_code, F_name, F_JScode, F_type, F_useDept, "
                                            "F_useFlag) VALUES(?, ?, ?, ?, ?, ?)"),
                             {QString::fromLatin1(i.code), i.name, QString::fromLatin1(i.jsCode), i.type,
                              i.useDept, i.useFlag}));

    const SqlStatement statement = EquipmentPickerQuery::statement(filter);
    QSqlQuery q = t.db.run(statement.text, statement.params);
    QVERIFY2(q.isActive(), qPrintable(t.db.lastError()));
    QStringList found;
    while (q.next())
        found << q.value(QStringLiteral("F_code")).toString();
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(TestEquipmentPickerQuery)
#include "tst_equipmentpickerquery.moc"
