/*
 * Checks what DemoData::fill writes: items, type and department trees, records of several kinds
 * tied to items, and a parts store with its movements. initTestCase fills the shared m_test once
 * with 500 items. Every slot except the last reads that data, and refusesAFilledDatabase depends
 * on the items already being there. The last slot builds its own database with a fixed number of
 * events, to check volumes, the spread over years, links, and the keys that new rows take. Most
 * checks count the rows that break a rule and expect zero.
 */
#include "demo/DemoData.h"
#include "support/SortKeyCheck.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

class TestDemoData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemsAreComplete();
    void treesAreConsistent_data();
    void treesAreConsistent();
    void itemsUseExistingPathsAndStates();
    void recordsBelongToItems();
    void partsStoreIsConsistent();
    void refusesAFilledDatabase();
    void eventVolumesAreSpreadAndLinked();

private:
    // -1 when the statement fails.
    qint64 count(const QString& sql) {
        const QVariant value = m_test.db.scalar(sql);
        // Returning -1 keeps a failed statement apart from a real count of zero, so a broken query
        // fails the comparisons with 0.
        return value.isValid() ? value.toLongLong() : -1;
    }

    // Filled once in initTestCase and read by every slot that checks the 500-item data.
    TestDatabase m_test;
};

void TestDemoData::initTestCase() {
    QVERIFY(m_test.isValid());
    DemoData demo(m_test.db);
    // fill returns false on failure and leaves its reason in lastError, which is printed.
    QVERIFY2(demo.fill(500), qPrintable(demo.lastError()));
}

void TestDemoData::itemsAreComplete() {
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs")), 500);
    // Each item's F_mainID must equal its own F_ID.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs WHERE F_mainID IS NULL OR F_mainID <> F_ID")),
             0);
    // A distinct-code count equal to the item count means no two items share a code.
    QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT F_code) FROM SETs")), 500);
    // Every field that always has a value has one; dates are stored texts.
    for (const char* column :
         {"F_code",      "F_name",    "F_type",    "F_spec",      "F_factory", "F_buildDate", "F_buyDate",
          "F_beginDate", "F_Address", "F_useDept", "F_useStatus", "F_unit",    "F_useEmp",    "F_OperEmp",
          "F_editDate",  "F_ZF1",     "F_ZF2",     "F_RQ1",       "F_RQ2",     "F_RQ3"}) {
        // coalesce with an empty text counts null and empty alike as missing.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs WHERE coalesce(%1, '') = ''")
                           .arg(QString::fromLatin1(column))),
                 0);
    }
    // Only the shape is checked: four digits starting with 1 or 2, then two-digit month and day,
    // each loosely bounded.
    static const QRegularExpression date(QStringLiteral("^[12][0-9]{3}-[01][0-9]-[0-3][0-9]$"));
    QSqlQuery buyDates = m_test.db.run(QStringLiteral("SELECT F_buyDate FROM SETs"));
    while (buyDates.next())
        QVERIFY2(date.match(buyDates.value(0).toString()).hasMatch(),
                 qPrintable(buyDates.value(0).toString()));
    // The 0.005 tolerance allows for rounding of the stored total against amount times price.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs WHERE F_OriginValue <= 0 OR F_amount < 1 OR "
                                  "abs(F_totalprice - F_amount * F_price) > 0.005")),
             0);
    // Five percent of 500 is 25, and the bounds 5 to 50 leave room on either side.
    const qint64 retired = count(QStringLiteral("SELECT count(*) FROM SETs WHERE F_useFlag = 1"));
    QVERIFY2(retired >= 5 && retired <= 50, qPrintable(QString::number(retired))); // about 5 %
    // Exactly one KeyValue row may hold this value.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM KeyValue WHERE F_Value = '资产编号'")), 1);
    // Every text has its sort key, the asset number made for each item too.
    QCOMPARE(SortKeyCheck::staleKeys(m_test.db), QStringList());
}

void TestDemoData::treesAreConsistent_data() {
    QTest::addColumn<QString>("kind");
    // The kind is the F_flag value that picks which tree the t_treecode rows belong to.
    QTest::newRow("types") << QStringLiteral("type");
    QTest::newRow("departments") << QStringLiteral("depttype");
}

// Codes are three digits per level; a node below level 1 has its parent; a path is its parent's path,
// a backslash and its name (two backslashes and the name at level 1).
void TestDemoData::treesAreConsistent() {
    QFETCH(QString, kind);
    // Ordering by code puts each parent before its children, because a parent's code is a prefix
    // of theirs; the parent lookup below depends on this.
    QSqlQuery nodes = m_test.db.run(
        QStringLiteral("SELECT F_code, F_name, F_likecode FROM t_treecode WHERE F_flag = ? ORDER BY F_code"),
        {kind});
    QHash<QString, QString> paths;
    int level1 = 0;
    while (nodes.next()) {
        const QString code = nodes.value(0).toString();
        const QString name = nodes.value(1).toString();
        const QString path = nodes.value(2).toString();
        // A code must be non-empty, a multiple of three characters long, and contain only digits.
        QVERIFY2(code.size() % 3 == 0 && code.size() > 0 &&
                     !code.contains(QRegularExpression(QStringLiteral("\\D"))),
                 qPrintable(code));
        // No code may appear twice in one tree.
        QVERIFY(!paths.contains(code));
        if (code.size() == 3) {
            ++level1;
            // In the C++ literal each backslash is doubled, so this expects two backslashes
            // followed by the name.
            QCOMPARE(path, QStringLiteral("\\\\") + name);
        } else {
            // Example: code 001002 has parent 001, so its path must be 001's path, one backslash,
            // and its name.
            const QString parent = code.left(code.size() - 3);
            QVERIFY2(paths.contains(parent), qPrintable(code));
            QCOMPARE(path, paths.value(parent) + QLatin1Char('\\') + name);
        }
        paths.insert(code, path);
    }
    // At least five roots, and at least one node below them.
    QVERIFY(level1 >= 5);
    QVERIFY(paths.size() > level1);
}

void TestDemoData::itemsUseExistingPathsAndStates() {
    // Items name their type and department by full tree path, and their state and user by name
    // from the code lists.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs WHERE F_type NOT IN "
                                  "(SELECT F_likecode FROM t_treecode WHERE F_flag = 'type')")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs WHERE F_useDept NOT IN "
                                  "(SELECT F_likecode FROM t_treecode WHERE F_flag = 'depttype')")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs WHERE F_useStatus NOT IN "
                                  "(SELECT F_name FROM t_code WHERE F_type = 'usestatus')")),
             0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs WHERE F_useEmp NOT IN "
                                  "(SELECT F_name FROM t_code WHERE F_type = 'useemp')")),
             0);
}

void TestDemoData::recordsBelongToItems() {
    // There must be accessory rows, and each must point at an existing item.
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM t_SetREC")) > 0);
    QCOMPARE(count(QStringLiteral(
                 "SELECT count(*) FROM t_SetREC WHERE F_mainID NOT IN (SELECT F_mainID FROM SETs)")),
             0);
    // Each record table must hold rows, and each row's link, copied code and copied name must
    // match an item with F_useFlag 0.
    for (const char* table : {"T_BGrec", "T_BYmain", "T_WXmain", "T_SGrec"}) {
        const QString name = QString::fromLatin1(table);
        QVERIFY2(count(QStringLiteral("SELECT count(*) FROM %1").arg(name)) > 0, table);
        // The copied number and name are the item's.
        QCOMPARE(count(QStringLiteral(
                           "SELECT count(*) FROM %1 r WHERE NOT EXISTS (SELECT 1 FROM SETs s WHERE "
                           "s.F_mainID = r.F_setID AND s.F_code = r.F_SETcode AND s.F_name = r.F_SETname "
                           "AND s.F_useFlag = 0)")
                           .arg(name)),
                 0);
    }
    // Each pair is a detail table followed by its main table. Every detail row must point at a
    // main row and name a part in t_goods.
    for (const char* pair : {"T_BYdetail T_BYmain", "T_WXdetail T_WXmain"}) {
        const QStringList tables = QString::fromLatin1(pair).split(QLatin1Char(' '));
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM %1").arg(tables.at(0))) > 0);
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM %1 WHERE F_mainID NOT IN (SELECT F_mainID FROM %2) OR "
                                 "F_PJcode NOT IN (SELECT F_code FROM t_goods)")
                      .arg(tables.at(0), tables.at(1))),
            0);
    }
}

// Every movement names a part; a part's stock is its opening stock (0 to 40) with its receipts added and
// its returns taken away, and never below zero; categories and units are values of their code lists.
void TestDemoData::partsStoreIsConsistent() {
    // The part and movement counts must equal the DemoParts defaults.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM t_goods")), DemoParts::defaultParts);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM t_GoodJTHrec")), DemoParts::defaultMovements);
    // At least one return (flag -1) must exist, so the subtraction below is actually tested.
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM t_GoodJTHrec WHERE F_OperFlag = -1")) > 0);
    QCOMPARE(
        count(QStringLiteral("SELECT count(*) FROM t_GoodJTHrec WHERE F_GoodCode NOT IN "
                             "(SELECT F_code FROM t_goods) OR F_amount <= 0 OR F_OperFlag NOT IN (1, -1)")),
        0);
    // Stock minus the signed sum of movements gives the opening stock, which must lie between 0
    // and 40. Example: stock 25 with a receipt of 10 and a return of 3 gives 25 - 7 = 18.
    QCOMPARE(
        count(QStringLiteral(
            "SELECT count(*) FROM t_goods g WHERE g.F_amount - coalesce((SELECT sum(m.F_amount * "
            "m.F_OperFlag) "
            "FROM t_GoodJTHrec m WHERE m.F_GoodCode = g.F_code), 0) NOT BETWEEN 0 AND 40 OR g.F_amount < 0")),
        0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM t_goods WHERE F_price1 <= 0 OR F_price2 <= 0 OR "
                                  "F_type NOT IN (SELECT F_name FROM t_code WHERE F_type = 'pjtype') OR "
                                  "F_unit NOT IN (SELECT F_name FROM t_code WHERE F_type = 'unit')")),
             0);
}

void TestDemoData::refusesAFilledDatabase() {
    DemoData again(m_test.db);
    // A second fill on a database that already has items fails with a reason and leaves the 500
    // items as they were.
    QVERIFY(!again.fill(10));
    QVERIFY(!again.lastError().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SETs")), 500);
}

// With a number of events: exactly that many records, of every kind and many years, each linked to an
// item by its link key and carrying that item's number and name; maintenance and repair records are
// their own group, and the parts rows of a group belong to a record of their kind; keys go on after the
// given ones.
void TestDemoData::eventVolumesAreSpreadAndLinked() {
    // A fresh database, so the event settings do not mix with the shared 500-item data.
    TestDatabase test;
    QVERIFY(test.isValid());
    DemoData demo(test.db);
    // setEvents fixes the total of records across the four kinds. The test checks that total
    // through eventRecords() and again by summing the rows below.
    demo.setEvents(3000);
    QVERIFY2(demo.fill(200), qPrintable(demo.lastError()));
    QCOMPARE(demo.eventRecords(), 3000);
    // This local count hides the member, and unlike it does not turn a failure into -1.
    const auto count = [&](const QString& sql) { return test.db.scalar(sql).toLongLong(); };
    qint64 total = 0;
    const QList<std::pair<QString, QString>> tables{{QStringLiteral("T_BGrec"), QStringLiteral("F_STdate")},
                                                    {QStringLiteral("T_BYmain"), QStringLiteral("F_BYdate")},
                                                    {QStringLiteral("T_WXmain"), QStringLiteral("F_WXdate")},
                                                    {QStringLiteral("T_SGrec"), QStringLiteral("F_SGdate")}};
    for (const auto& [table, date] : tables) {
        const qint64 rows = count(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        // Each kind must get at least 50 of the 3000 records and at least five distinct years,
        // taken from the first four characters of its date text.
        QVERIFY2(rows >= 50, qPrintable(table));
        total += rows;
        QVERIFY2(count(QStringLiteral("SELECT count(DISTINCT substr(%1, 1, 4)) FROM %2").arg(date, table)) >=
                     5,
                 qPrintable(table));
        // T_SGrec spells its link column F_SETid, while the other tables use F_setID.
        const QString link =
            table == QStringLiteral("T_SGrec") ? QStringLiteral("F_SETid") : QStringLiteral("F_setID");
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM %1 r WHERE NOT EXISTS (SELECT 1 FROM SETs s WHERE "
                                 "s.F_mainID = r.%2 AND s.F_code = r.F_SETcode AND s.F_name = r.F_SETname)")
                      .arg(table, link)),
            0);
    }
    QCOMPARE(total, 3000);
    // Retired items keep their history.
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM T_BYmain r JOIN SETs s ON s.F_mainID = r.F_setID "
                                 "WHERE s.F_useFlag = 1")) > 0);
    for (const QString& pair :
         {QStringLiteral("T_BYmain T_BYdetail"), QStringLiteral("T_WXmain T_WXdetail")}) {
        const QStringList t = pair.split(QLatin1Char(' '));
        // Main rows, like items, must have F_mainID equal to F_ID, and detail rows link to that
        // F_ID.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE F_mainID IS NULL OR F_mainID <> F_ID")
                           .arg(t.at(0))),
                 0);
        // Detail rows may belong to fewer than a third of the main records, so parts rows sit with
        // some records but not all.
        const qint64 used = count(QStringLiteral("SELECT count(DISTINCT F_mainID) FROM %1").arg(t.at(1)));
        QVERIFY2(used > 0 && used < count(QStringLiteral("SELECT count(*) FROM %1").arg(t.at(0))) / 3,
                 qPrintable(pair));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE F_mainID NOT IN (SELECT F_ID FROM %2)")
                           .arg(t.at(1), t.at(0))),
                 0);
        // A record the program adds next takes the key after the demonstration's.
        const qint64 last = count(QStringLiteral("SELECT max(F_ID) FROM %1").arg(t.at(0)));
        // Inserting a bare row must take max(F_ID) + 1, so key generation continues after the keys
        // fill wrote.
        QVERIFY(test.db.execute(QStringLiteral("INSERT INTO %1 (F_SETname) VALUES ('x')").arg(t.at(0))));
        QCOMPARE(count(QStringLiteral("SELECT max(F_ID) FROM %1").arg(t.at(0))), last + 1);
    }
}

QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
