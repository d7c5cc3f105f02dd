/*
 * Tests EquipmentListModel, a paged list over SETs that loads asynchronously. setFilter,
 * setStatement, sort, setSumColumns or refreshRows starts a load, and waitUntilLoaded blocks until
 * it lands. Reading a cell of an unread page starts that page's read. initTestCase fills one
 * shared database with ten thousand items once, and init gives each test a fresh model on it, so
 * tests that change rows restore them. Most checks compare the model with SQL run directly:
 * counts, sums, and each row's key against expectedKeys, the statement's own rows ordered by the
 * model's ORDER BY. Others cover superseded loads, stopped statements, failures, switched database
 * files and lost server connections.
 */
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "db/UniqueCodeIndex.h"
#include "equipment/EquipmentListModel.h"
#include "equipment/EquipmentQuery.h"
#include "grid/GridRoles.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QtTest>

#include <memory>

// Lets EquipmentFilter be a column of QTest's data tables.
Q_DECLARE_METATYPE(EquipmentFilter)

class TestEquipmentListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void countsAndSumsFromSql();
    void pagesFollowTheOrder_data();
    void pagesFollowTheOrder();
    void textsSortByPinyinAcrossPages();
    void rowOfIdCountsTheRowsBefore_data();
    void rowOfIdCountsTheRowsBefore();
    void typingNeverWaitsAndOnlyTheNewestRebuildLands();
    void aNewerListStopsTheOlderListsStatement();
    void sortingByATitleRequeries();
    void refreshKeepsTheRowsAndReadsNewValues();
    void sumsOnlyOfTheColumnsAsked();
    void advancedStatementAndFailure();
    void readsTheDatabaseInUse();
    void aLostServerConnectionIsOpenedAgain();

private:
    // Position of a field among the model's columns, or -1 when the description lacks it.
    int column(const QString& field) const {
        return int(EquipmentListModel::description().columns().indexOf(field));
    }
    // The keys in SQL's own order for the filter, ordered by the ORDER BY list.
    QList<qint64> expectedKeys(const EquipmentFilter& filter, const QString& orderBy);
    // The keys of every row of the model, visiting the pages in a jumping order first.
    QList<qint64> modelKeys();
    void show(const EquipmentFilter& filter);

    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<EquipmentListModel> m_model;
};

namespace {

// Large enough for the list to span many pages, as modelKeys needs.
constexpr int ItemCount = 10000;

// Zero-pads to five digits, so 12 gives 00012.
QString paddedNumber(int n) {
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

// Ten thousand items inserted in a scattered order, so key order and number order differ; numbers come
// in pairs (ties broken by the key), some numbers, names and models (规格) are missing, one item in
// twenty is retired and forty have a rare name.
void TestEquipmentListModel::initTestCase() {
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    const QStringList names{QStringLiteral("车床"), QStringLiteral("铣床"),  QStringLiteral("钻床"),
                            QStringLiteral("磨床"), QStringLiteral("Apple"), QStringLiteral("apple2")};
    Database& db = m_test->db;
    // Numbers repeat on purpose, for ties in the sort column, as in a register made before numbers
    // were unique.
    QVERIFY(db.execute(QStringLiteral("DROP INDEX %1").arg(UniqueCodeIndex::equipmentNumbers().indexName())));
    // One transaction around all ten thousand inserts; the rows become visible to other
    // connections only at commit.
    Transaction transaction(db);
    // Prepared once and re-bound per row; positions 0 to 8 match the nine placeholders.
    QSqlQuery insert(db.connection());
    QVERIFY(insert.prepare(
        QStringLiteral("INSERT INTO SETs (F_mainID, F_code, F_name, F_spec, F_type, F_useDept, "
                       "F_useFlag, F_OriginValue, F_amount, F_memo1) "
                       "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
    for (int i = 0; i < ItemCount; ++i) {
        // 7919 shares no factor with 10000, so j takes every value from 0 to 9999 exactly once, in
        // scattered order: i = 1 gives 7919, i = 2 gives 5838. Keys follow i while every column
        // derives from j, so key order and value order differ.
        const int j = int((qint64(i) * 7919) % ItemCount);
        // A null of string type, bound wherever a text value is missing.
        const QVariant none(QMetaType::fromType<QString>());
        // j / 2 makes pairs: j = 24 and j = 25 both get E00012. The 20 values with j % 500 == 7
        // get no number.
        insert.bindValue(0, j % 500 == 7 ? none : QVariant(QStringLiteral("E") + paddedNumber(j / 2)));
        // The 40 items with j % 250 == 3 get the rare name; these j are odd, so none is retired
        // and all 40 are listed. Otherwise j % 13 == 0 leaves the name null, and the rest cycle
        // through the six names, including the case pair Apple and apple2.
        insert.bindValue(1, j % 250 == 3  ? QVariant(QStringLiteral("稀有设备"))
                            : j % 13 == 0 ? none
                                          : QVariant(names.at(j % names.size())));
        // The model is missing when j % 17 == 0.
        insert.bindValue(2, j % 17 == 0 ? none : QVariant(QStringLiteral("S%1").arg(j * 31 % 1000)));
        // Five types, \\T0 to \\T4; departments are \\D0 to \\D2, each with units U0 to U6.
        insert.bindValue(3, QStringLiteral("\\\\T%1").arg(j % 5));
        insert.bindValue(4, QStringLiteral("\\\\D%1\\U%2").arg(j % 3).arg(j % 7));
        // j % 20 == 0 retires 500 items, leaving 9500 in use.
        insert.bindValue(5, j % 20 == 0 ? 1 : 0);
        insert.bindValue(6, j * 1.25);
        insert.bindValue(7, 1 + j % 3);
        insert.bindValue(8, QStringLiteral("备注%1").arg(j % 11));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    // Each item becomes its own main item; its key is known only after the insert.
    QVERIFY(db.execute(QStringLiteral("UPDATE SETs SET F_mainID = F_ID")));
    // Fills the sort-key columns that the text orders below rely on, inside the same transaction.
    QVERIFY(SortKeys::fillTable(db, QStringLiteral("SETs")));
    QVERIFY(transaction.commit());
}

void TestEquipmentListModel::init() {
    // A fresh model per test over the shared database, so no load from an earlier test carries
    // over.
    m_model = std::make_unique<EquipmentListModel>(m_test->db);
}

void TestEquipmentListModel::cleanup() {
    m_model.reset();
}

void TestEquipmentListModel::show(const EquipmentFilter& filter) {
    m_model->setFilter(filter);
    QVERIFY(m_model->waitUntilLoaded());
}

// Wraps the filter's statement as a subquery and orders it by the given list, giving the keys in
// the order the model should show them.
QList<qint64> TestEquipmentListModel::expectedKeys(const EquipmentFilter& filter, const QString& orderBy) {
    const SqlStatement statement = EquipmentQuery::statement(filter);
    QSqlQuery query = m_test->db.run(
        QStringLiteral("SELECT F_ID FROM (%1) AS listed ORDER BY %2").arg(statement.text, orderBy),
        statement.params);
    QList<qint64> keys;
    while (query.next())
        keys << query.value(0).toLongLong();
    return keys;
}

QList<qint64> TestEquipmentListModel::modelKeys() {
    const int rows = m_model->rowCount();
    // Rounds up, so a partial last page counts as a page.
    const int pages = (rows + EquipmentListModel::PageSize - 1) / EquipmentListModel::PageSize;
    // Visits the last page, the middle one, the one before the middle and the first, then walks
    // every page in order, so pages are reached by far jumps and steps back. With 4 pages this is
    // 3, 2, 1, 0, then 0 to 3. With one page, pages / 2 - 1 is -1 and is skipped below.
    QList<int> visits{pages - 1, pages / 2, pages / 2 - 1, 0};
    for (int p = 0; p < pages; ++p)
        visits << p;
    // -1 marks a row not read yet, so a second visit can detect a row whose key changed.
    QList<qint64> keys(rows, -1);
    const int id = column(QStringLiteral("F_ID"));
    for (const int page : visits) {
        if (page < 0)
            continue;
        const int first = page * EquipmentListModel::PageSize;
        const int last = std::min(rows, first + EquipmentListModel::PageSize) - 1;
        // Reading the page's first cell starts its read; the wait lets it land before the rows are
        // compared.
        m_model->data(m_model->index(first, id));
        if (!m_model->waitUntilLoaded())
            return {};
        for (int row = first; row <= last; ++row) {
            const QVariant key = m_model->data(m_model->index(row, id));
            // An invalid key means the page did not arrive, and the empty list then fails the
            // comparison.
            if (!key.isValid())
                return {};
            if (keys[row] != -1 && keys[row] != key.toLongLong())
                return {-2}; // the same row read twice gave two items
            keys[row] = key.toLongLong();
        }
    }
    return keys;
}

void TestEquipmentListModel::countsAndSumsFromSql() {
    // The tester checks every signal and index the model produces during the test against the
    // QAbstractItemModel rules.
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    show(EquipmentFilter());
    Database& db = m_test->db;
    // The default filter lists only items in use, so the count is that of F_useFlag = 0.
    QCOMPARE(m_model->rowCount(),
             db.scalar(QStringLiteral("SELECT count(*) FROM SETs WHERE F_useFlag = 0")).toInt());
    QCOMPARE(m_model->columnCount(), int(EquipmentListModel::description().columns().size()));
    const int value = column(QStringLiteral("F_OriginValue"));
    QCOMPARE(m_model->headerData(value, Qt::Horizontal, GridRoles::FieldNameRole).toString(),
             QStringLiteral("F_OriginValue"));
    QCOMPARE(m_model->headerData(value, Qt::Horizontal, GridRoles::ColumnSumRole).toDouble(),
             db.scalar(QStringLiteral("SELECT coalesce(sum(F_OriginValue), 0) FROM SETs WHERE F_useFlag = 0"))
                 .toDouble());
    // A text column has no sum.
    QVERIFY(!m_model->headerData(column(QStringLiteral("F_name")), Qt::Horizontal, GridRoles::ColumnSumRole)
                 .isValid());

    // Row 0's page is read with the load, so its record matches the cell.
    const QVariantMap first = m_model->record(0);
    QCOMPARE(first.value(QStringLiteral("F_code")),
             m_model->data(m_model->index(0, column(QStringLiteral("F_code")))));
    QVERIFY(m_model->record(m_model->rowCount() - 1).isEmpty()); // its page has not been read
}

void TestEquipmentListModel::pagesFollowTheOrder_data() {
    QTest::addColumn<EquipmentFilter>("filter");
    QTest::addColumn<QString>("orderBy");

    const auto sorted = [](const QList<SortOrder::Key>& keys) {
        EquipmentFilter f;
        f.sortKeys = keys;
        return f;
    };
    // (F_code IS NULL) DESC puts missing numbers first, and ties go by key.
    const QString byNumber = QStringLiteral("(F_code IS NULL) DESC, F_code, F_ID");
    QTest::newRow("by number: ties and missing numbers") << EquipmentFilter() << byNumber;
    // Descending flips both parts: missing numbers move last and ties go by key descending.
    QTest::newRow("by number, descending") << sorted({{QStringLiteral("F_code"), true}})
                                           << QStringLiteral("(F_code IS NULL), F_code DESC, F_ID DESC");
    // The lowercase field name still matches F_name; text columns order by their F_<field>SortKey
    // column.
    QTest::newRow("by name: case, ties, missing")
        << sorted({{QStringLiteral("f_name"), false}})
        << QStringLiteral("(F_nameSortKey IS NULL) DESC, F_nameSortKey, F_ID");
    QTest::newRow("by name, descending")
        << sorted({{QStringLiteral("F_name"), true}})
        << QStringLiteral("(F_nameSortKey IS NULL), F_nameSortKey DESC, F_ID DESC");
    QTest::newRow("by a column without index")
        << sorted({{QStringLiteral("F_spec"), true}})
        << QStringLiteral("(F_specSortKey IS NULL), F_specSortKey DESC, F_ID DESC");
    // The key alone is unique, so no tie-breaker follows.
    QTest::newRow("by key") << sorted({{QStringLiteral("F_ID"), true}}) << QStringLiteral("F_ID DESC");
    // The closing F_ID takes the direction of the first key: ascending here, descending in the
    // rows whose first key is descending.
    QTest::newRow("by type, then name descending (nulls last)")
        << sorted({{QStringLiteral("F_type"), false}, {QStringLiteral("F_name"), true}})
        << QStringLiteral("(F_typeSortKey IS NULL) DESC, F_typeSortKey, (F_nameSortKey IS NULL), "
                          "F_nameSortKey DESC, F_ID");
    // F_memo1 is left out of the ORDER BY, since memo columns do not sort.
    QTest::newRow("by name descending, then number (nulls first), memo passed over")
        << sorted({{QStringLiteral("F_name"), true},
                   {QStringLiteral("F_memo1"), false},
                   {QStringLiteral("F_code"), false}})
        << QStringLiteral(
               "(F_nameSortKey IS NULL), F_nameSortKey DESC, (F_code IS NULL) DESC, F_code, F_ID DESC");
    QTest::newRow("by model, then department, key descending")
        << sorted({{QStringLiteral("F_spec"), false},
                   {QStringLiteral("F_useDept"), true},
                   {QStringLiteral("F_ID"), true}})
        << QStringLiteral("(F_specSortKey IS NULL) DESC, F_specSortKey, (F_useDeptSortKey IS NULL), "
                          "F_useDeptSortKey DESC, "
                          "F_ID DESC");

    // A number prefix search that includes retired items, listed in the default order.
    EquipmentFilter prefix;
    prefix.searchField = QStringLiteral("设备编号");
    prefix.searchValue = QStringLiteral("E01");
    prefix.includeRetired = true;
    QTest::newRow("number prefix: a walk within its range") << prefix << byNumber;
    // Only the 40 rare-name items match.
    EquipmentFilter rare;
    rare.searchField = QStringLiteral("设备名称");
    rare.searchValue = QStringLiteral("稀有");
    QTest::newRow("few rows: read and sorted") << rare << byNumber;
    EquipmentFilter rareByName = rare;
    rareByName.sortKeys = {{QStringLiteral("F_name"), true}};
    QTest::newRow("few rows by name: read and sorted by the key")
        << rareByName << QStringLiteral("(F_nameSortKey IS NULL), F_nameSortKey DESC, F_ID DESC");
    EquipmentFilter node;
    node.deptPath = QStringLiteral("\\\\D1");
    node.sortKeys = {{QStringLiteral("F_code"), true}};
    QTest::newRow("department node") << node << QStringLiteral("(F_code IS NULL), F_code DESC, F_ID DESC");
    EquipmentFilter typeByType;
    // The lowercase \\t1 must still find the \\T1 items, since the test requires a non-empty
    // expected list.
    typeByType.typePath = QStringLiteral("\\\\t1");
    typeByType.sortKeys = {{QStringLiteral("F_type"), false}, {QStringLiteral("F_code"), false}};
    QTest::newRow("type node ordered by type: a walk within the node's keys")
        << typeByType
        << QStringLiteral("(F_typeSortKey IS NULL) DESC, F_typeSortKey, (F_code IS NULL) DESC, F_code, F_ID");
    // An operator restricted to \\D1, viewing its unit \\D1\\U3.
    EquipmentFilter restricted;
    restricted.operatorDept = QStringLiteral("\\\\D1");
    restricted.deptPath = QStringLiteral("\\\\D1\\U3");
    restricted.sortKeys = {{QStringLiteral("F_useDept"), true}};
    QTest::newRow("restricted operator's department node, by department descending")
        << restricted << QStringLiteral("(F_useDeptSortKey IS NULL), F_useDeptSortKey DESC, F_ID DESC");
}

// Whichever way a list is ordered and however its pages are reached (jumping far, going back, or page
// by page), row n is the n-th row of the statement in SQL's own order.
void TestEquipmentListModel::pagesFollowTheOrder() {
    QFETCH(EquipmentFilter, filter);
    QFETCH(QString, orderBy);
    show(filter);
    // orderBy() is the exact text the model uses, and the same text orders the expected keys.
    QCOMPARE(m_model->orderBy(), orderBy);
    const QList<qint64> expected = expectedKeys(filter, orderBy);
    // An empty list would make the comparisons below prove nothing.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(m_model->rowCount(), int(expected.size()));
    QCOMPARE(modelKeys(), expected);
}

// Names sort by pinyin, 阿 (a) before 北 (bei) before 中 (zhong), the reverse of their character
// codes, on the first page, across the boundary of the first and second page and backwards, whichever
// way the rows were inserted; the number keeps its order of characters.
void TestEquipmentListModel::textsSortByPinyinAcrossPages() {
    // A separate small database of 300 items, so the shared fixture stays untouched.
    TestDatabase test;
    QVERIFY(test.isValid());
    const QList<std::pair<QString, int>> names{
        {QStringLiteral("中"), 100}, {QStringLiteral("北"), 80}, {QStringLiteral("阿"), 120}};
    {
        Transaction transaction(test.db);
        // Inserts the three names interleaved, so insertion order says nothing about the sort. 阿
        // gets 120 rows, 北 80 and 中 100, each code being the name plus the index.
        for (int i = 0; i < 120; ++i) {
            for (const auto& [name, count] : names) {
                if (i < count)
                    QVERIFY(test.db.execute(
                        QStringLiteral("INSERT INTO SETs (F_code, F_name, F_useFlag) VALUES (?, ?, 0)"),
                        {name + QString::number(i), name}));
            }
        }
        QVERIFY(SortKeys::fillTable(test.db, QStringLiteral("SETs")));
        QVERIFY(transaction.commit());
    }
    EquipmentListModel model(test.db);
    const int name = column(QStringLiteral("F_name"));
    // The first read starts the page's load; the second reads the value once it has landed.
    const auto nameAt = [&](int row) {
        model.data(model.index(row, name));
        return model.waitUntilLoaded() ? model.data(model.index(row, name)).toString() : QString();
    };
    EquipmentFilter byName;
    byName.sortKeys = {{QStringLiteral("F_name"), false}};
    model.setFilter(byName);
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(model.rowCount(), 300);
    // Ascending gives 阿 on rows 0–119, 北 on 120–199 and 中 on 200–299. The check at row PageSize,
    // the first row of page two, therefore needs PageSize to fall within 200–299.
    QCOMPARE(nameAt(0), QStringLiteral("阿"));
    QCOMPARE(nameAt(119), QStringLiteral("阿"));
    QCOMPARE(nameAt(120), QStringLiteral("北"));
    QCOMPARE(nameAt(199), QStringLiteral("北"));
    QCOMPARE(nameAt(EquipmentListModel::PageSize), QStringLiteral("中"));
    QCOMPARE(nameAt(299), QStringLiteral("中"));

    byName.sortKeys = {{QStringLiteral("F_name"), true}};
    model.setFilter(byName);
    QVERIFY(model.waitUntilLoaded());
    // Descending gives 中 on rows 0–99, 北 on 100–179 and 阿 on 180–299.
    QCOMPARE(nameAt(0), QStringLiteral("中"));
    QCOMPARE(nameAt(EquipmentListModel::PageSize), QStringLiteral("阿"));

    // The default order is by number, which compares characters by code, so 中's numbers come
    // first.
    model.setFilter(EquipmentFilter());
    QVERIFY(model.waitUntilLoaded());
    QCOMPARE(nameAt(0), QStringLiteral("中"));
}

void TestEquipmentListModel::rowOfIdCountsTheRowsBefore_data() {
    QTest::addColumn<QString>("sortText");
    // Sort texts as SortOrder::parse reads them: a lowercase name and a direction, each followed
    // by a comma.
    QTest::newRow("by number") << QStringLiteral("f_code ASC,");
    QTest::newRow("by name, descending") << QStringLiteral("f_name DESC,");
    QTest::newRow("by model (F_spec)") << QStringLiteral("f_spec ASC,");
    QTest::newRow("by type, then name descending") << QStringLiteral("f_type ASC,f_name DESC,");
}

void TestEquipmentListModel::rowOfIdCountsTheRowsBefore() {
    QFETCH(QString, sortText);
    EquipmentFilter filter;
    filter.sortKeys = SortOrder::parse(sortText);
    show(filter);
    const QList<qint64> expected = expectedKeys(filter, m_model->orderBy());
    // Checks the first two rows, the middle and the last; rowOfId must equal the number of rows
    // ahead of the item in the model's order.
    for (const qsizetype row : {qsizetype(0), qsizetype(1), expected.size() / 2, expected.size() - 1})
        QCOMPARE(m_model->rowOfId(expected.at(row)), int(row));
    // The default filter leaves retired items out, so the smallest retired key has no row.
    const qint64 retired =
        m_test->db.scalar(QStringLiteral("SELECT min(F_ID) FROM SETs WHERE F_useFlag = 1")).toLongLong();
    QCOMPARE(m_model->rowOfId(retired), -1);
}

void TestEquipmentListModel::typingNeverWaitsAndOnlyTheNewestRebuildLands() {
    show(EquipmentFilter());
    const int before = m_model->rowCount();
    QSignalSpy rebuilt(m_model.get(), &EquipmentListModel::rebuilt);
    EquipmentFilter typed;
    typed.searchField = QStringLiteral("设备编号");
    // Each keystroke replaces the filter before the previous load has finished.
    for (const char* value : {"E", "E0", "E01", "E012"}) {
        typed.searchValue = QString::fromLatin1(value);
        m_model->setFilter(typed);
        // The call returns at once; the rows shown stay until the newest rebuild lands.
        QVERIFY(m_model->isLoading());
        QCOMPARE(m_model->rowCount(), before);
    }
    QVERIFY(m_model->waitUntilLoaded());
    // Superseded loads land nothing; only the last filter's rebuild is signalled, carrying its row
    // count.
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(rebuilt.first().first().toInt(),
             int(expectedKeys(typed, QStringLiteral("F_code, F_ID")).size()));
    QCOMPARE(m_model->rowCount(), rebuilt.first().first().toInt());
    // The prefix E012 restricts every listed number, so row 0 starts with it.
    QVERIFY(m_model->data(m_model->index(0, column(QStringLiteral("F_code"))))
                .toString()
                .startsWith(QStringLiteral("E012")));
    QCOMPARE(m_model->lastStatement(), EquipmentQuery::statement(typed));
}

// A list whose count would take hours is cancelled on the worker's connection by the next list, which
// lands at once; the connection goes on serving the lists after it.
void TestEquipmentListModel::aNewerListStopsTheOlderListsStatement() {
    QSignalSpy failed(m_model.get(), &EquipmentListModel::failed);
    // A condition that keeps the statement running: a long sleep on a server, a huge recursive
    // count on a file database.
    const QString endless =
        m_test->db.isServer()
            ? QStringLiteral("(SELECT pg_sleep(36000)) IS NOT NULL")
            : QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                             "100000000000) SELECT count(*) FROM c) > 0");
    m_model->setStatement({QStringLiteral("SELECT * FROM SETs WHERE ") + endless, {}});
    // Gives the worker time to enter the statement, so the next load must stop it rather than
    // queue behind it.
    QTest::qWait(300); // the worker is inside the statement
    EquipmentFilter typed;
    typed.searchField = QStringLiteral("设备编号");
    typed.searchValue = QStringLiteral("E01");
    show(typed);
    QCOMPARE(m_model->rowCount(), int(expectedKeys(typed, QStringLiteral("F_code, F_ID")).size()));
    typed.searchValue = QStringLiteral("E012");
    show(typed);
    QCOMPARE(m_model->rowCount(), int(expectedKeys(typed, QStringLiteral("F_code, F_ID")).size()));
    // The stopped statement is not reported as a failure.
    QCOMPARE(failed.count(), 0);
}

void TestEquipmentListModel::sortingByATitleRequeries() {
    show(EquipmentFilter());
    QSignalSpy rebuilt(m_model.get(), &EquipmentListModel::rebuilt);
    // F_memo1 cannot be sorted on, so the call starts no load and the sort column stays F_code.
    m_model->sort(column(QStringLiteral("F_memo1")), Qt::DescendingOrder);
    QVERIFY(!m_model->isLoading()); // memo columns never sort
    QCOMPARE(m_model->sortColumn(), QStringLiteral("F_code"));

    const SqlStatement statement = m_model->lastStatement();
    m_model->sort(column(QStringLiteral("F_name")), Qt::DescendingOrder);
    QVERIFY(m_model->waitUntilLoaded());
    QCOMPARE(rebuilt.count(), 1);
    // Sorting changes only the ORDER BY; the statement holding the filters stays the same.
    QCOMPARE(m_model->lastStatement(), statement); // same filters
    QCOMPARE(m_model->sortColumn(), QStringLiteral("F_name"));
    const QList<qint64> expected = expectedKeys(EquipmentFilter(), m_model->orderBy());
    // The first page is read with the load, so row 0's record is already available.
    QCOMPARE(m_model->record(0).value(QStringLiteral("F_ID")).toLongLong(), expected.first());
}

void TestEquipmentListModel::refreshKeepsTheRowsAndReadsNewValues() {
    show(EquipmentFilter());
    const int rows = m_model->rowCount();
    const int value = column(QStringLiteral("F_OriginValue"));
    // Row 3's item, whose page show() has read.
    const qint64 id = m_model->record(3).value(QStringLiteral("F_ID")).toLongLong();
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);

    Database& db = m_test->db;
    // A new value, read only when refreshRows reloads.
    QVERIFY(db.execute(QStringLiteral("UPDATE SETs SET F_OriginValue = 123456.5 WHERE F_ID = ?"), {id}));
    m_model->refreshRows();
    QVERIFY(m_model->waitUntilLoaded());
    QCOMPARE(m_model->data(m_model->index(3, value)).toDouble(), 123456.5);
    QCOMPARE(m_model->headerData(value, Qt::Horizontal, GridRoles::ColumnSumRole).toDouble(),
             db.scalar(QStringLiteral("SELECT coalesce(sum(F_OriginValue), 0) FROM SETs WHERE F_useFlag = 0"))
                 .toDouble());

    // Retiring the item takes it out of the default filter, so the refresh drops its row with
    // rowsRemoved rather than a reset.
    QVERIFY(db.execute(QStringLiteral("UPDATE SETs SET F_useFlag = 1 WHERE F_ID = ?"), {id}));
    m_model->refreshRows();
    QVERIFY(m_model->waitUntilLoaded());
    QCOMPARE(m_model->rowCount(), rows - 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(reset.count(), 0);
    // Restores the item, since later tests share this database; a failure above leaves it changed.
    QVERIFY(
        db.execute(QStringLiteral("UPDATE SETs SET F_useFlag = 0, F_OriginValue = 0 WHERE F_ID = ?"), {id}));
}

void TestEquipmentListModel::sumsOnlyOfTheColumnsAsked() {
    // F_name is dropped from the sum columns, leaving only F_amount.
    m_model->setSumColumns({QStringLiteral("F_amount"), QStringLiteral("F_name")});
    QCOMPARE(m_model->sumColumns(), QStringList{QStringLiteral("F_amount")});
    show(EquipmentFilter());
    Database& db = m_test->db;
    const int amount = column(QStringLiteral("F_amount"));
    const int value = column(QStringLiteral("F_OriginValue"));
    QCOMPARE(m_model->headerData(amount, Qt::Horizontal, GridRoles::ColumnSumRole).toDouble(),
             db.scalar(QStringLiteral("SELECT coalesce(sum(F_amount), 0) FROM SETs WHERE F_useFlag = 0"))
                 .toDouble());
    // A sum not asked for is not known; asked for, it comes with the next read.
    QVERIFY(!m_model->headerData(value, Qt::Horizontal, GridRoles::ColumnSumRole).isValid());
    // Asking for a new sum starts a read, which the wait lets land.
    m_model->setSumColumns({QStringLiteral("F_amount"), QStringLiteral("F_OriginValue")});
    QVERIFY(m_model->waitUntilLoaded());
    QCOMPARE(m_model->headerData(value, Qt::Horizontal, GridRoles::ColumnSumRole).toDouble(),
             db.scalar(QStringLiteral("SELECT coalesce(sum(F_OriginValue), 0) FROM SETs WHERE F_useFlag = 0"))
                 .toDouble());
}

void TestEquipmentListModel::advancedStatementAndFailure() {
    QSignalSpy failed(m_model.get(), &EquipmentListModel::failed);
    // A caller's own statement, with lowercase names and a bound LIKE parameter.
    const SqlStatement advanced{QStringLiteral("select * from SETs where (f_useflag=0) and F_name like ?"),
                                {QStringLiteral("%车%")}};
    m_model->setStatement(advanced);
    QVERIFY(m_model->waitUntilLoaded());
    QCOMPARE(m_model->lastStatement(), advanced);
    QCOMPARE(
        m_model->rowCount(),
        m_test->db
            .scalar(QStringLiteral("SELECT count(*) FROM (%1) AS listed").arg(advanced.text), advanced.params)
            .toInt());
    QCOMPARE(failed.count(), 0);

    // A statement SQL rejects.
    m_model->setStatement({QStringLiteral("SELECT * FROM SETs WHERE no_such_column = 1"), {}});
    QVERIFY(m_model->waitUntilLoaded());
    QCOMPARE(failed.count(), 1);
    // The failure signal carries the database's message, which names the missing column.
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("no_such_column")));
    // After a failure the list shows no rows.
    QCOMPARE(m_model->rowCount(), 0);
}

// After the program switches to another database file (or a restore replaces it), a new list reads
// that file, not the one the worker had open before.
void TestEquipmentListModel::readsTheDatabaseInUse() {
    show(EquipmentFilter());
    Database& db = m_test->db;
    if (db.isServer())
        QSKIP("one server database per fixture");
    const QString original = db.filePath();
    const QString copy = m_test->dir.filePath(QStringLiteral("copy.db"));
    // VACUUM INTO writes a full copy of the file to the given path.
    QVERIFY(db.execute(QStringLiteral("VACUUM INTO ?"), {copy}));
    // The database switches files under the model.
    QVERIFY(db.open(copy));
    // Deletes only in the copy, leaving the original untouched.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM SETs WHERE F_ID <= 100")));
    const int remaining = db.scalar(QStringLiteral("SELECT count(*) FROM SETs WHERE F_useFlag = 0")).toInt();

    show(EquipmentFilter());
    QCOMPARE(m_model->rowCount(), remaining);
    // Switches back, since later tests read the original file.
    QVERIFY(db.open(original));
}

// On a server the worker keeps its connection from list to list; when that connection is lost (the
// server restarted it), the list that meets the loss may fail, and the next one connects afresh.
void TestEquipmentListModel::aLostServerConnectionIsOpenedAgain() {
    Database& db = m_test->db;
    if (!db.isServer())
        QSKIP("a connection kept from list to list is a server's");
    show(EquipmentFilter());
    const int inUse = m_model->rowCount();
    // Ends every other server connection to this database, the worker's among them, and keeps the
    // test's own.
    QVERIFY(db.execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    QSignalSpy failed(m_model.get(), &EquipmentListModel::failed);
    EquipmentFilter all;
    all.includeRetired = true;
    // The first load after the loss may fail; the second must connect afresh and list the in-use
    // count again.
    show(all);
    show(EquipmentFilter());
    // At most one of the two loads may fail.
    QVERIFY(failed.count() <= 1);
    QCOMPARE(m_model->rowCount(), inUse);
}

QTEST_GUILESS_MAIN(TestEquipmentListModel)
#include "tst_equipmentlistmodel.moc"
