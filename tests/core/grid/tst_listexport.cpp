/*
 * Checks ListExport, which runs a row statement and a count statement against a Database and
 * writes the result through GridColumns to a spreadsheet. fill loads 450 rows into SETs inside one
 * transaction. allRows returns them in descending code order, and the sheet must keep that order.
 * The tests cover a single-sheet export, a split over several sheets with setRowsPerSheet, the
 * rules for replacing an existing file, and four read failures. Each failure must leave the target
 * file and the database as they were.
 */
#include "db/Transaction.h"
#include "grid/GridSheetWriter.h"
#include "grid/ListExport.h"
#include "support/SheetReader.h"
#include "support/TestDatabase.h"

#include <QtTest>

// The export of a list read from the database: every row, in the list's order, on as many sheets as
// it takes; a read that fails stops it.
class TestListExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesEveryRowOfAListLargerThanAPage();
    void continuesOnFurtherSheetsWithTheHeader();
    void readFailureStopsTheExport_data();
    void readFailureStopsTheExport();
};

namespace {

constexpr int Items = 450; // more than two pages of the windowed list

// Descending code, then descending key, so sheet data row r holds item 449 - r.
const SqlStatement allRows{QStringLiteral("SELECT * FROM SETs ORDER BY F_code DESC, F_ID DESC"), {}};
const SqlStatement countAll{QStringLiteral("SELECT count(*) FROM SETs"), {}};

GridColumns columns() {
    GridColumn code;
    code.field = QStringLiteral("F_code");
    code.caption = QStringLiteral("设备编号");
    GridColumn amount;
    amount.field = QStringLiteral("F_amount");
    amount.caption = QStringLiteral("数量");
    return {code, amount};
}

// Zero-padded to three digits so text order equals numeric order: 7 gives C007.
QString code(int n) {
    return QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0'));
}

void fill(Database& db) {
    // One transaction, so the 450 inserts are committed together.
    Transaction transaction(db);
    for (int n = 0; n < Items; ++n)
        db.execute(QStringLiteral("insert into SETs(F_code, F_amount) values(?, ?)"), {code(n), n});
    QVERIFY(transaction.commit());
}

} // namespace

void TestListExport::writesEveryRowOfAListLargerThanAPage() {
    TestDatabase t;
    fill(t.db);
    const QString path = t.dir.filePath(QStringLiteral("list.xlsx"));
    ListExport exporter(t.db, allRows, countAll, columns());
    QVERIFY2(exporter.write(path, QStringLiteral("设备管理资料")), qPrintable(exporter.errorText()));
    // rowsWritten counts data rows only, not the header.
    QCOMPARE(exporter.rowsWritten(), Items);

    const SheetReader sheet(path);
    QVERIFY(sheet.isValid());
    QCOMPARE(sheet.sheetCount(), 1);
    QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("设备编号"));
    for (int row = 0; row < Items; ++row) {
        const QString line = QString::number(row + 2);
        QCOMPARE(sheet.cell(QStringLiteral("A") + line).text, code(Items - 1 - row));
        QCOMPARE(sheet.cell(QStringLiteral("B") + line).text, QString::number(Items - 1 - row));
    }
    QVERIFY(!sheet.has(QStringLiteral("A%1").arg(Items + 2)));

    // An existing file is replaced only when asked; the database in use never.
    QVERIFY(!exporter.write(path, QStringLiteral("设备管理资料")));
    QVERIFY2(exporter.errorText().contains(QStringLiteral("已经存在")), qPrintable(exporter.errorText()));
    QVERIFY(exporter.write(path, QStringLiteral("设备管理资料"), SafeFileTarget::Existing::Replace));
    // The database's own file is refused even with Replace, and its table is still there
    // afterwards.
    QVERIFY(
        !exporter.write(t.db.filePath(), QStringLiteral("设备管理资料"), SafeFileTarget::Existing::Replace));
    QVERIFY(t.db.tableExists(QStringLiteral("SETs")));
}

void TestListExport::continuesOnFurtherSheetsWithTheHeader() {
    TestDatabase t;
    fill(t.db);
    const QString path = t.dir.filePath(QStringLiteral("list.xlsx"));
    // A name over 31 characters, so sheetNameOf must shorten it and still make room for the number
    // suffix.
    const QString name = QStringLiteral("一个很长很长的工作表名称，超过三十一个字符的上限了吧对不对");
    ListExport exporter(t.db, allRows, countAll, columns());
    exporter.setRowsPerSheet(200);
    QVERIFY2(exporter.write(path, name), qPrintable(exporter.errorText()));
    QCOMPARE(exporter.rowsWritten(), Items);

    // 450 rows at 200 per sheet: 200, 200, then 50.
    const QList<int> rowsOnSheet = {200, 200, 50};
    int first = Items - 1;
    for (int s = 0; s < rowsOnSheet.size(); ++s) {
        const SheetReader sheet(path, s + 1);
        QVERIFY(sheet.isValid());
        QCOMPARE(sheet.sheetCount(), 3);
        QCOMPARE(sheet.sheetName(), GridSheetWriter::sheetNameOf(name, s + 1));
        QVERIFY(sheet.sheetName().size() <= 31);
        QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("设备编号"));
        QCOMPARE(sheet.cell(QStringLiteral("A2")).text, code(first));
        const int last = rowsOnSheet.at(s) + 1;
        QCOMPARE(sheet.cell(QStringLiteral("A%1").arg(last)).text, code(first - rowsOnSheet.at(s) + 1));
        QVERIFY(!sheet.has(QStringLiteral("A%1").arg(last + 1)));
        first -= rowsOnSheet.at(s);
    }
    QVERIFY(GridSheetWriter::sheetNameOf(name, 2).endsWith(QStringLiteral(" (2)")));
}

void TestListExport::readFailureStopsTheExport_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("count");
    // reason is a pattern whose alternatives accept either engine's wording. In the first row, abs
    // of the smallest 64-bit integer overflows only where F_ID is 300.
    QTest::addColumn<QString>("reason");
    // Rows in key order come straight from the table, so the failing row is met part-way.
    QTest::newRow("engine error at a row")
        << QStringLiteral("SELECT F_code, CASE WHEN F_ID = 300 THEN abs(-9223372036854775807 - 1) "
                          "ELSE F_amount END AS F_amount FROM SETs ORDER BY F_ID")
        << countAll.text << QStringLiteral("integer overflow|bigint out of range");
    QTest::newRow("fewer rows than counted")
        << allRows.text << QStringLiteral("SELECT count(*) + 1 FROM SETs")
        << QStringLiteral("少于统计的 451 行");
    QTest::newRow("statement fails") << QStringLiteral("SELECT * FROM no_such_table") << countAll.text
                                     << QStringLiteral("no such table|does not exist");
    QTest::newRow("count fails") << allRows.text << QStringLiteral("SELECT count(no_such_column) FROM SETs")
                                 << QStringLiteral("no_such_column");
}

void TestListExport::readFailureStopsTheExport() {
    QFETCH(QString, rows);
    QFETCH(QString, count);
    QFETCH(QString, reason);
    TestDatabase t;
    fill(t.db);
    // A file already at the target stays as it was.
    const QString path = t.dir.filePath(QStringLiteral("list.xlsx"));
    {
        // Earlier content, to show that a failed export leaves the old file alone even with
        // Replace.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    ListExport exporter(t.db, {rows, {}}, {count, {}}, columns());
    QVERIFY(!exporter.write(path, QStringLiteral("设备"), SafeFileTarget::Existing::Replace));
    QVERIFY(!exporter.wasCancelled());
    // The engine says it in its own words.
    QVERIFY2(exporter.errorText().contains(QRegularExpression(reason)), qPrintable(exporter.errorText()));
    QVERIFY(exporter.errorText().startsWith(QStringLiteral("读取数据失败：")));
    // Nothing counts as written, even when the failure comes part-way through.
    QCOMPARE(exporter.rowsWritten(), 0);
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier export"));
    // Only list.xlsx matches *list*, hidden files included, so no temporary file is left beside
    // it.
    QCOMPARE(QDir(t.dir.path()).entryList({QStringLiteral("*list*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("list.xlsx")});
    // No transaction is left open on the database after the failure.
    QVERIFY(!t.db.inTransaction());
}

QTEST_GUILESS_MAIN(TestListExport)
#include "tst_listexport.moc"
