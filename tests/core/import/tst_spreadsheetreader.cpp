/*
 * Tests SpreadsheetReader on xlsx, xls and csv input, together with the SheetBuilder heading
 * helpers and the CellDateFormat conversion from serial days to text. Each reader test builds or
 * finds a file, reads one sheet by name through readSheet, and compares the sheet names, the
 * headings and the rows flattened by rowsOf. Rows are keyed by their source line, so dropped rows
 * show up as gaps in the numbering. Written files go into m_dir, which the test object owns for
 * its whole run. Data-driven tests pair a `_data` function that adds QTest rows with a body that
 * fetches them.
 */
#include "import/CellDateFormat.h"
#include "import/SheetBuilder.h"
#include "import/SpreadsheetReader.h"
#include "support/TestWorkbook.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every row of the sheet as "line: cell | cell | ...", the cells padded to the headings.
QStringList rowsOf(const Sheet& sheet) {
    QStringList out;
    for (const SheetRow& row : sheet.rows) {
        QStringList cells;
        // Looping over the headings rather than the row's own cells gives every line one field per
        // heading, so empty trailing columns still appear, e.g. row 4 of the xlsx test ends in "|
        // | ".
        for (int c = 0; c < sheet.headings.size(); ++c)
            cells << row.at(c);
        // row.line() is the number in the source, not the index in sheet.rows, so a skipped row
        // leaves a gap such as "2:" followed by "4:".
        out << QStringLiteral("%1: %2").arg(row.line()).arg(cells.join(QStringLiteral(" | ")));
    }
    return out;
}

// Returns an empty Sheet when the file cannot be opened. `names` is filled only after a successful
// open. A failed read still returns whatever read() left in the sheet, so the failure surfaces in
// the caller's comparisons, with the warning in the log.
Sheet readSheet(const QString& path, const QString& name, QStringList* names = nullptr) {
    QString error;
    std::unique_ptr<SpreadsheetReader> reader = SpreadsheetReader::open(path, &error);
    if (!reader) {
        qWarning() << error;
        return {};
    }
    if (names)
        *names = reader->sheetNames();
    Sheet sheet;
    if (!reader->read(name, sheet))
        qWarning() << reader->errorText();
    return sheet;
}

// True only if the file opened and every byte was written; WriteOnly truncates, so rows of one
// test that reuse a name overwrite the earlier file.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestSpreadsheetReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void xlsxCellsOfEveryKind_data();
    void xlsxCellsOfEveryKind();
    void xlsSheetsAndCells();
    void csvEncodingsAndSeparators_data();
    void csvEncodingsAndSeparators();
    void csvQuotedFieldsAndLineNumbers();
    void filesThatAreNoSpreadsheet();
    void headingsMadeUnique();
    void dateFormats_data();
    void dateFormats();

private:
    // One directory for every test function, removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestSpreadsheetReader::xlsxCellsOfEveryKind_data() {
    // The enum is carried as an int and cast back to TestWorkbook::Strings in the test body.
    QTest::addColumn<int>("strings");
    QTest::newRow("shared strings") << int(TestWorkbook::Strings::Shared);
    QTest::newRow("inline strings") << int(TestWorkbook::Strings::Inline);
}

void TestSpreadsheetReader::xlsxCellsOfEveryKind() {
    QFETCH(int, strings);
    // The numeric value of the string mode goes into the file name, so each data row writes its
    // own workbook.
    const QString path = m_dir.filePath(QStringLiteral("kinds%1.xlsx").arg(strings));
    {
        // The workbook lives in an inner scope, so it is closed and destroyed before the reader
        // opens the same path.
        TestWorkbook book(path, TestWorkbook::Strings(strings));
        // A first sheet is present so that read() has to pick 设备 by name, and sheetNames must list
        // both sheets in file order.
        book.addSheet(QStringLiteral("封面"));
        book.text(0, 0, QStringLiteral("说明"));
        book.addSheet(QStringLiteral("设备"));
        // Column E repeats 数量 and column G has no heading; the expected headings show them as "数量
        // (2)" and the column letter "G".
        book.textRow(0, {QStringLiteral("设备编号"), QStringLiteral("数量"), QStringLiteral("购置日期"),
                         QStringLiteral("启用日期"), QStringLiteral("数量"), QStringLiteral("停用"),
                         QString(), QStringLiteral("时间")});
        book.text(1, 0, QStringLiteral("A-001"));
        book.number(1, 1, 2);
        // The literal text in the format code is not kept: the cell reads back as the ISO date
        // 2021-03-05.
        book.dateTime(1, 2, QDateTime(QDate(2021, 3, 5), QTime(0, 0)),
                      QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
        // Serial 44261 with built-in format 14 and no code is read as a date, 2021-03-06, one day
        // after the serial 44260 that dateFormats maps to 2021-03-05.
        book.formatted(1, 3, 44261, QString(), 14);
        book.number(1, 4, 1234567.125);
        book.boolean(1, 5, true);
        book.text(1, 6, QStringLiteral("无标题的列"));
        book.dateTime(1, 7, QDateTime(QDate(2021, 3, 6), QTime(8, 30)), QStringLiteral("yyyy-mm-dd hh:mm"));
        // Row 3 is left out of the file; row 4 follows it.
        book.number(3, 0, 1003);
        book.text(3, 1, QStringLiteral("不是数字"));
        // Half a day under an elapsed-hours code reads back as 12:00:00.
        book.formatted(3, 3, 0.5, QStringLiteral("[h]:mm"));
        book.boolean(3, 5, false);
        QVERIFY(book.close());
    }
    QStringList names;
    const Sheet sheet = readSheet(path, QStringLiteral("设备"), &names);
    QCOMPARE(names, QStringList({QStringLiteral("封面"), QStringLiteral("设备")}));
    QCOMPARE(sheet.name, QStringLiteral("设备"));
    QCOMPARE(sheet.headings,
             QStringList({QStringLiteral("设备编号"), QStringLiteral("数量"), QStringLiteral("购置日期"),
                          QStringLiteral("启用日期"), QStringLiteral("数量 (2)"), QStringLiteral("停用"),
                          QStringLiteral("G"), QStringLiteral("时间")}));
    // A time at 08:30 gains seconds in the output even though its format code has none.
    QCOMPARE(rowsOf(sheet),
             QStringList(
                 {QStringLiteral("2: A-001 | 2 | 2021-03-05 | 2021-03-06 | 1234567.125 | TRUE | 无标题的列 | "
                                 "2021-03-06 08:30:00"),
                  QStringLiteral("4: 1003 | 不是数字 |  | 12:00:00 |  | FALSE |  | ")}));
}

void TestSpreadsheetReader::xlsSheetsAndCells() {
    QStringList names;
    // QFINDTESTDATA yields an empty string when the fixture is not found, which the next check
    // turns into a clear failure.
    const QString path = QFINDTESTDATA("fixtures/equipment.xls");
    QVERIFY(!path.isEmpty());
    const Sheet sheet = readSheet(path, QStringLiteral("设备"), &names);
    QCOMPARE(names, QStringList({QStringLiteral("设备"), QStringLiteral("空表")}));
    QCOMPARE(sheet.headings,
             QStringList({QStringLiteral("设备编号"), QStringLiteral("设备名称"), QStringLiteral("数量"),
                          QStringLiteral("购置日期"), QStringLiteral("备注"), QStringLiteral("备注 (2)"),
                          QStringLiteral("启用时间")}));
    QCOMPARE(rowsOf(sheet),
             QStringList({QStringLiteral("2: A-001 | 车床 | 2 | 2021-03-05 | 甲 | 乙 | 2021-03-06 08:30:00"),
                          QStringLiteral("3: A-002 | 铣床 | 1.5 | 1999-12-31 |  | 丙 | "),
                          QStringLiteral("5: 1003 | 钻床 Z3050 | 0 |  | 第三行之后空了一行 |  | ")}));
    // A sheet holding only a heading row gives its headings and no rows.
    const Sheet empty = readSheet(path, QStringLiteral("空表"));
    QCOMPARE(empty.headings, QStringList{QStringLiteral("设备编号")});
    QVERIFY(empty.rows.isEmpty());
}

void TestSpreadsheetReader::csvEncodingsAndSeparators_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("separator");
    // Three encodings times three separators make nine rows; the tab separator is named "tab" so
    // the row name stays readable.
    for (const QString& encoding :
         {QStringLiteral("UTF-8"), QStringLiteral("UTF-8 BOM"), QStringLiteral("GBK")}) {
        for (const QString& separator : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("\t")})
            QTest::addRow("%s %s", qPrintable(encoding),
                          separator == QStringLiteral("\t") ? "tab" : qPrintable(separator))
                << encoding << separator;
    }
}

void TestSpreadsheetReader::csvEncodingsAndSeparators() {
    QFETCH(QString, encoding);
    QFETCH(QString, separator);
    // CRLF line ends and a quoted field containing a comma: with "," as separator, the quotes must
    // keep "铣床, 立式" in one field, and with the other separators they are still stripped.
    const QString text =
        QStringLiteral("设备编号%1设备名称%1规格\r\nA-1%1车床%1C6140\r\nA-2%1\"铣床, 立式\"%1X5032\r\n")
            .arg(separator);
    QByteArray bytes;
    if (encoding == QStringLiteral("GBK")) {
        QStringEncoder gbk("GBK");
        bytes = gbk(text);
    } else {
        // The three BOM bytes go in front of the UTF-8 text; the first heading must still compare
        // equal to 设备编号.
        bytes = (encoding == QStringLiteral("UTF-8 BOM") ? QByteArray("\xEF\xBB\xBF") : QByteArray()) +
                text.toUtf8();
    }
    // The file name without its extension becomes the one sheet name, 设备清单.
    const QString path = m_dir.filePath(QStringLiteral("设备清单.csv"));
    QVERIFY(writeFile(path, bytes));
    QStringList names;
    const Sheet sheet = readSheet(path, QStringLiteral("设备清单"), &names);
    QCOMPARE(names, QStringList{QStringLiteral("设备清单")});
    QCOMPARE(sheet.headings,
             QStringList({QStringLiteral("设备编号"), QStringLiteral("设备名称"), QStringLiteral("规格")}));
    QCOMPARE(rowsOf(sheet), QStringList({QStringLiteral("2: A-1 | 车床 | C6140"),
                                         QStringLiteral("3: A-2 | 铣床, 立式 | X5032")}));
}

void TestSpreadsheetReader::csvQuotedFieldsAndLineNumbers() {
    const QString path = m_dir.filePath(QStringLiteral("quoted.csv"));
    QVERIFY(writeFile(path, QByteArray("code,memo,name\n"
                                       "1,\"two\nlines\",\"say \"\"hi\"\"\"\n"
                                       ",,\n"
                                       "\n"
                                       "4,,last")));
    const Sheet sheet = readSheet(path, QStringLiteral("quoted"));
    QCOMPARE(rowsOf(sheet), QStringList({QStringLiteral("2: 1 | two\nlines | say \"hi\""),
                                         QStringLiteral("5: 4 |  | last")}));
}

void TestSpreadsheetReader::filesThatAreNoSpreadsheet() {
    const QString fakeBook = m_dir.filePath(QStringLiteral("fake.xlsx"));
    // The bytes start like a zip archive but are not one; opening must fail rather than yield an
    // empty book.
    QVERIFY(writeFile(fakeBook, QByteArray("PK\x03\x04 not really a zip archive")));
    const QString textAsXls = m_dir.filePath(QStringLiteral("text.xls"));
    // CSV text under an .xls name must be refused rather than read as CSV.
    QVERIFY(writeFile(textAsXls, QByteArray("a,b\n1,2\n")));
    for (const QString& path : {fakeBook, textAsXls, m_dir.filePath(QStringLiteral("missing.csv"))}) {
        QString error;
        // Each case must both fail to open and fill in the error text.
        QVERIFY2(!SpreadsheetReader::open(path, &error), qPrintable(path));
        QVERIFY(!error.isEmpty());
    }
}

void TestSpreadsheetReader::headingsMadeUnique() {
    // Names already in the list are reserved before suffixes are handed out. The second 名称 skips
    // "(2)" because a later heading already has it, and takes "(3)"; the fourth takes "(4)".
    QCOMPARE(SheetBuilder::uniqueHeadings({QStringLiteral("名称"), QStringLiteral("名称"),
                                           QStringLiteral("名称 (2)"), QStringLiteral("名称")}),
             QStringList({QStringLiteral("名称"), QStringLiteral("名称 (3)"), QStringLiteral("名称 (2)"),
                          QStringLiteral("名称 (4)")}));
    // Indices start at 0: 26 is AA, so 27 is AB. The 26 single letters plus 676 two-letter pairs
    // come before AAA, which is 702.
    QCOMPARE(SheetBuilder::columnLetters(0), QStringLiteral("A"));
    QCOMPARE(SheetBuilder::columnLetters(27), QStringLiteral("AB"));
    QCOMPARE(SheetBuilder::columnLetters(702), QStringLiteral("AAA"));
}

void TestSpreadsheetReader::dateFormats_data() {
    // An empty expected text means the code is not taken as a date format.
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("days");
    QTest::addColumn<bool>("system1904");
    QTest::addColumn<QString>("text");
    // Number codes, even ones with a quoted "d", are not dates.
    QTest::newRow("plain number") << "0.00" << 44262.0 << false << QString();
    QTest::newRow("text in quotes") << "0\"d\"" << 44262.0 << false << QString();
    // The bracketed colour and the locale prefix are skipped before the code is judged.
    QTest::newRow("colour and date") << "[Red]yyyy/m/d" << 44260.0 << false << "2021-03-05";
    QTest::newRow("Chinese date") << "yyyy\"年\"m\"月\"d\"日\"" << 44260.0 << false << "2021-03-05";
    QTest::newRow("locale prefix") << "[$-804]yyyy-mm-dd" << 44260.0 << false << "2021-03-05";
    // 0.75 of a day is 18:00, shown with seconds.
    QTest::newRow("date and time") << "m/d/yy h:mm" << 44260.75 << false << "2021-03-05 18:00:00";
    // The same code at exactly midnight gives the date alone.
    QTest::newRow("date and time at midnight") << "m/d/yy h:mm" << 44260.0 << false << "2021-03-05";
    // 1.25 days gives 06:00:00: only the fraction of the day is shown.
    QTest::newRow("elapsed hours") << "[h]:mm:ss" << 1.25 << false << "06:00:00";
    // A minutes-and-seconds code still prints hh:mm:ss, so 0.5 is 12:00:00.
    QTest::newRow("minutes and seconds") << "mm:ss" << 0.5 << false << "12:00:00";
    // In the 1904 system, 42798 plus the 1462-day offset is 44260, the same date as in the 1900
    // rows.
    QTest::newRow("1904 system") << "yyyy-mm-dd" << 42798.0 << true << "2021-03-05";
    // Serial 60 would be the nonexistent 1900-02-29, so 59 and 61 must land on the days either
    // side of it.
    QTest::newRow("before the false leap day") << "yyyy-mm-dd" << 59.0 << false << "1900-02-28";
    QTest::newRow("after the false leap day") << "yyyy-mm-dd" << 61.0 << false << "1900-03-01";
    // The value is rounded before the midnight check: it lands exactly on midnight of the next day
    // and prints as a date alone.
    QTest::newRow("rounded up to the next day")
        << "yyyy-mm-dd hh:mm:ss" << 44260.9999999 << false << "2021-03-06";
}

void TestSpreadsheetReader::dateFormats() {
    QFETCH(QString, code);
    QFETCH(double, days);
    QFETCH(bool, system1904);
    QFETCH(QString, text);
    QCOMPARE(CellDateFormat::text(days, CellDateFormat::ofCode(code), system1904), text);
}

QTEST_GUILESS_MAIN(TestSpreadsheetReader)
#include "tst_spreadsheetreader.moc"
