/*
 * Checks that GridLayoutStore writes grid columns into cfg_Grid rows and reads them back as
 * GridColumns. Each test starts from a fresh TestDatabase and seeds rows with addRow. It then
 * drives save or load through the store and checks the stored rows, through storedCaption and
 * direct queries, and the messages shown through the test services. Saving only updates rows that
 * already exist for a field, and it writes each column's list position as its order. Loading gives
 * no value when nothing usable is stored or the read fails, and a failed read or write shows one
 * error message.
 */
#include "grid/GridLayoutStore.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestGridLayoutStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void savedLayoutLoadsBack();
    void storedValuesOutOfRange();
    void layoutWithoutRows_data();
    void layoutWithoutRows();
    void failingColumnDoesNotStopTheSave();
    void failingLoadKeepsDesignedColumns();

private:
    // Seeds one cfg_Grid row the way a designed layout is stored: width 80, visible, editable, and
    // the field name as its caption. This lets a test tell a row the store never updated from one
    // it did.
    void addRow(const QString& layout, const QString& field, int order, int footerType = 0,
                int alignment = 0);
    QString storedCaption(const QString& field);

    std::unique_ptr<TestDatabase> m_test;
};

namespace {

// Lower-case name used for every seeded row; savedLayoutLoadsBack saves under another spelling to
// show that layout names match without regard to case.
const QString layoutName = QStringLiteral("tst_layout");

// Sets only field and caption; every other member keeps GridColumn's default, which load must give
// back for a whole-column QCOMPARE to hold.
GridColumn column(const char* field, const QString& caption) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = caption;
    return c;
}

} // namespace

// A new TestDatabase for each test function, so each test starts from the database it sets up; the
// test stops here if that failed.
void TestGridLayoutStore::init() {
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
}

// Destroys the database before the next init builds another.
void TestGridLayoutStore::cleanup() {
    m_test.reset();
}

void TestGridLayoutStore::addRow(const QString& layout, const QString& field, int order, int footerType,
                                 int alignment) {
    QVERIFY(
        m_test->db.execute(QStringLiteral("insert into cfg_Grid (F_name, F_FieldName, F_Caption, F_Width, "
                                          "F_Visible, F_ReadOnly, F_FooterType, F_Alignment, F_Order) "
                                          "values (?, ?, ?, 80, 1, 0, ?, ?, ?)"),
                           {layout, field, field, footerType, alignment, order}));
}

QString TestGridLayoutStore::storedCaption(const QString& field) {
    return m_test->db
        .scalar(QStringLiteral("select F_Caption from cfg_Grid where F_name = ? and F_FieldName = ?"),
                {layoutName, field})
        .toString();
}

void TestGridLayoutStore::savedLayoutLoadsBack() {
    // Every seeded row starts with order 0, so any F_Order checked after the save was written by
    // save.
    for (const char* field : {"F_code", "F_name", "F_amount", "F_memo1"})
        addRow(layoutName, QString::fromLatin1(field), 0);
    // A row with no field name: load skips it and save leaves it in place, so the row count
    // checked later stays 5.
    addRow(layoutName, QString(), 0);

    GridColumn amount = column("F_amount", QStringLiteral("数量"));
    amount.width = 120;
    amount.displayFormat = QStringLiteral("0.##");
    amount.footerType = GridColumn::Sum;
    amount.alignment = GridColumn::Right;
    // Quote, percent sign and backslash must reach the table unchanged, because F_Caption is
    // compared verbatim after the save.
    GridColumn code = column("F_code", QStringLiteral("it's 100% \\ 编号"));
    code.visible = false;
    code.footerType = GridColumn::FixedText;
    code.footerValue = QStringLiteral("合  计");
    code.alignment = GridColumn::Centre;
    GridColumn name = column("F_name", QStringLiteral("名称"));
    name.readOnly = true;
    name.alignment = GridColumn::Left;
    const GridColumn memo = column("F_memo1", QStringLiteral("备注"));
    // F_unit has no seeded row: save writes nothing for it and load does not return it.
    const GridColumn noRow = column("F_unit", QStringLiteral("单位"));

    GridLayoutStore store(m_test->services);
    // Saved under a differently cased name while the checks read rows by layoutName, so this
    // passes only if names match without regard to case. Each column's list position becomes its
    // F_Order: amount gets 0, code gets 1.
    store.save(QStringLiteral("TST_Layout"), {amount, code, name, memo, noRow});
    QVERIFY(m_test->messages.shown().isEmpty());
    QCOMPARE(m_test->db
                 .scalar(QStringLiteral(
                             "select F_Order from cfg_Grid where F_name = ? and F_FieldName = 'F_code'"),
                         {layoutName})
                 .toInt(),
             1);
    QCOMPARE(storedCaption(QStringLiteral("F_code")), code.caption);

    const std::optional<GridColumns> loaded = store.load(layoutName);
    QVERIFY(loaded.has_value());
    // Columns come back in F_Order order with every member as saved, minus F_unit.
    QCOMPARE(*loaded, (GridColumns{amount, code, name, memo}));
    // Still five rows: the save inserted none and removed none.
    QCOMPARE(m_test->db.scalar(QStringLiteral("select count(*) from cfg_Grid where F_name = ?"), {layoutName})
                 .toInt(),
             5);

    // A new order saved is the order of the next load.
    store.save(layoutName, {memo, name, code, amount});
    QCOMPARE(*store.load(layoutName), (GridColumns{memo, name, code, amount}));
    QVERIFY(m_test->messages.shown().isEmpty());
}

void TestGridLayoutStore::storedValuesOutOfRange() {
    // footerType 5 and alignment 7 are outside the known values and load as NoFooter and
    // DefaultAlignment. In the second row a stored footerType of 2 loads as Sum, while alignment
    // -3 also falls back to the default.
    addRow(layoutName, QStringLiteral("F_code"), 0, 5, 7);
    addRow(layoutName, QStringLiteral("F_name"), 1, 2, -3);
    const std::optional<GridColumns> loaded = GridLayoutStore(m_test->services).load(layoutName);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->size(), 2);
    QCOMPARE(loaded->at(0).footerType, int(GridColumn::NoFooter));
    QCOMPARE(loaded->at(0).alignment, int(GridColumn::DefaultAlignment));
    QCOMPARE(loaded->at(1).footerType, int(GridColumn::Sum));
    QCOMPARE(loaded->at(1).alignment, int(GridColumn::DefaultAlignment));
}

void TestGridLayoutStore::layoutWithoutRows_data() {
    QTest::addColumn<QStringList>("fieldsStored");
    QTest::newRow("no rows") << QStringList();
    // Rows with an empty field count as no rows: both cases must load to no value.
    QTest::newRow("only rows without a field") << QStringList{QString(), QString()};
}

void TestGridLayoutStore::layoutWithoutRows() {
    QFETCH(QStringList, fieldsStored);
    for (const QString& field : fieldsStored)
        addRow(layoutName, field, 0);
    // A row of another layout must not count towards this one.
    addRow(QStringLiteral("tst_other"), QStringLiteral("F_code"), 0);
    QVERIFY(!GridLayoutStore(m_test->services).load(layoutName).has_value());
    // An empty layout is not an error: no message is shown.
    QVERIFY(m_test->messages.shown().isEmpty());
}

void TestGridLayoutStore::failingColumnDoesNotStopTheSave() {
    for (const char* field : {"F_code", "F_name", "F_amount"})
        addRow(layoutName, QString::fromLatin1(field), 0);
    // Trigger that refuses updates to the F_name row only, so one column's write fails in the
    // middle of the save.
    QVERIFY(RefusedWrites::install(m_test->db, QStringLiteral("refuse_name"), QStringLiteral("update"),
                                   QStringLiteral("cfg_Grid"), QStringLiteral("new.F_FieldName = 'F_name'")));
    GridLayoutStore(m_test->services)
        .save(layoutName, {column("F_code", QStringLiteral("编号")), column("F_name", QStringLiteral("名称")),
                           column("F_amount", QStringLiteral("数量"))});
    // Three column writes with one failure give exactly one error message.
    QCOMPARE(m_test->messages.shown().size(), 1);
    QCOMPARE(m_test->messages.shown().first().text, QStringLiteral("操作失败，请检查数据连接... "));
    QCOMPARE(m_test->messages.shown().first().kind, Messages::Error);
    QCOMPARE(storedCaption(QStringLiteral("F_code")), QStringLiteral("编号"));
    // F_name keeps the caption addRow gave it, while the columns before and after it were still
    // written.
    QCOMPARE(storedCaption(QStringLiteral("F_name")), QStringLiteral("F_name"));
    QCOMPARE(storedCaption(QStringLiteral("F_amount")), QStringLiteral("数量"));
}

void TestGridLayoutStore::failingLoadKeepsDesignedColumns() {
    // Without the table the read itself fails. load returns no value, as for an empty layout, but
    // this time it also shows the error.
    QVERIFY(m_test->db.execute(QStringLiteral("drop table cfg_Grid")));
    QVERIFY(!GridLayoutStore(m_test->services).load(layoutName).has_value());
    QCOMPARE(m_test->messages.texts(), QStringList{QStringLiteral("操作失败，请检查数据连接... ")});
    QCOMPARE(m_test->messages.shown().first().kind, Messages::Error);
}

QTEST_GUILESS_MAIN(TestGridLayoutStore)
#include "tst_gridlayoutstore.moc"
