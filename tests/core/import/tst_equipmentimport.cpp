/*
 * Tests the import of workbook sheets into the SETs register. Each test writes a workbook with
 * TestWorkbook, reads it back through SpreadsheetReader, and matches the "sets" mapping from
 * cfg_import to the sheet's headings. It then builds an ImportPreviewModel over an
 * ImportRegisterLookup and writes the preview with EquipmentImport. The steps run in that order:
 * build the preview, inspect its problems and marks, then write. The tests show that a write
 * fails, leaving the register untouched, while the preview holds blocking problems or the database
 * refuses any row. The helpers load the mapping, build a sheet from texts and render the register
 * as comparable text lines.
 */
#include "db/Database.h"
#include "db/SortKeys.h"
#include "import/EquipmentImport.h"
#include "import/ImportMapping.h"
#include "import/ImportPreviewModel.h"
#include "import/ImportRegisterLookup.h"
#include "import/SpreadsheetReader.h"
#include "support/RefusedWrites.h"
#include "support/TestDatabase.h"
#include "support/TestWorkbook.h"

#include <QSqlQuery>
#include <QtTest>

// The import of equipment rows from a workbook into the register, on both engines: the mapping from
// cfg_import, the checks of the preview, and the write of every row with its link key.
class TestEquipmentImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importsEveryRowWithItsOwnLinkKey();
    void manyRowsKeepTheirOrderValuesAndKeys();
    void oneHeadingFeedsTwoColumnsAndClearedHeadingsImportNothing();
    void valuesTheColumnCannotTakeRefuseTheImport_data();
    void valuesTheColumnCannotTakeRefuseTheImport();
    void repeatedNumbersRefuseTheImportUntilCorrected();
    void failureOnTheLastRowWritesNothing();
};

namespace {

// The default heading of the target column, as cfg_import delivers it.
QString headingOf(const ImportMapping& mapping, const char16_t* column) {
    // An unmapped column gives a negative index and so an empty heading, which the tests check
    // with isEmpty.
    const int i = mapping.indexOf(QString::fromUtf16(column));
    return i < 0 ? QString() : mapping.at(i).heading;
}

ImportMapping mappingOf(TestDatabase& t) {
    QString error;
    const std::optional<ImportMapping> mapping = ImportMapping::load(t.db, QStringLiteral("sets"), &error);
    // When loading fails, an empty mapping is returned after the warning, so the test fails at its
    // later checks rather than here.
    if (!mapping)
        qWarning() << error;
    return mapping.value_or(ImportMapping());
}

// Writes a workbook whose first row holds the headings and the other rows the texts (an empty text
// leaves the cell out), and reads its sheet back.
Sheet sheetOf(const QString& path, const QStringList& headings, const QList<QStringList>& rows) {
    {
        // The book lives in its own scope so that it is destroyed before the reader opens the same
        // path.
        TestWorkbook book(path);
        book.addSheet(QStringLiteral("设备"));
        book.textRow(0, headings);
        for (int r = 0; r < rows.size(); ++r)
            book.textRow(r + 1, rows.at(r));
    }
    Sheet sheet;
    std::unique_ptr<SpreadsheetReader> reader = SpreadsheetReader::open(path);
    // When reading fails, an empty sheet is returned after the warning.
    if (!reader || !reader->read(QStringLiteral("设备"), sheet))
        qWarning() << "workbook not read" << path;
    return sheet;
}

// Every item of the register as "code | name | type | amount | buy date | link key is own key | edit date".
QStringList registerRows(Database& db) {
    QStringList out;
    QSqlQuery q = db.run(QStringLiteral("select F_code, F_name, F_type, F_amount, F_buyDate, F_mainID, F_ID, "
                                        "F_editDate from SETs order by F_ID"));
    while (q.next()) {
        // A link key equal to the row's own F_ID prints as "own", and any other key prints as its
        // number. The amount goes through arg(double), so 2.0 prints as "2" and 1234.5 as
        // "1234.5".
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                   .arg(q.value(3).toDouble())
                   .arg(q.value(4).toString(),
                        q.value(5).toLongLong() == q.value(6).toLongLong() ? QStringLiteral("own")
                                                                           : q.value(5).toString(),
                        q.value(7).toString());
    }
    return out;
}

} // namespace

void TestEquipmentImport::importsEveryRowWithItsOwnLinkKey() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // A fixed clock makes the edit date of imported rows predictable.
    t.clock.fix(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    // An older item whose link key is 0 and one with its own key stay as they are.
    QVERIFY(t.db.execute(QStringLiteral("insert into SETs(F_mainID, F_code, F_name, F_buyDate, F_editDate) "
                                        "values(0, 'OLD-0', '旧设备', '1900-08-14', '2020-01-01')")));
    // This registers the type path the first row uses, so only the second row's type is unknown.
    QVERIFY(t.db.execute(QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) "
                                        "values('01', '机床', '机床', 'type')")));
    const ImportMapping defaults = mappingOf(t);
    const QString code = headingOf(defaults, u"F_code");
    const QString name = headingOf(defaults, u"F_name");
    const QString type = headingOf(defaults, u"F_type");
    const QString amount = headingOf(defaults, u"F_amount");
    const QString buyDate = headingOf(defaults, u"F_buyDate");
    QVERIFY(!code.isEmpty() && !name.isEmpty() && !type.isEmpty() && !amount.isEmpty() && !buyDate.isEmpty());

    const QString path = t.dir.filePath(QStringLiteral("import.xlsx"));
    {
        TestWorkbook book(path);
        book.addSheet(QStringLiteral("设备"));
        // The sixth heading matches no mapped column, so its cells are ignored.
        book.textRow(0, {code, name, type, amount, buyDate, QStringLiteral("不导入的列")});
        book.textRow(1, {QStringLiteral("A-001"), QStringLiteral("车床"), QStringLiteral("机床")});
        // Row 1 carries its amount as a number cell and its buy date as a date cell, unlike row 3,
        // which gives both as text.
        book.number(1, 3, 2);
        book.dateTime(1, 4, QDateTime(QDate(2021, 3, 5), QTime(0, 0)), QStringLiteral("yyyy/m/d"));
        // Blank in every mapped column: not imported, though another column holds a value.
        book.text(2, 5, QStringLiteral("说明"));
        book.textRow(3, {QStringLiteral("A-002"), QStringLiteral("铣床"), QStringLiteral("新类型"),
                         QStringLiteral("1,234.5"), QStringLiteral("2021年3月5日")});
        // Row 4 has no code, only a name, and is still imported.
        book.textRow(4, {QString(), QStringLiteral("只有名称")});
        QVERIFY(book.close());
    }
    Sheet sheet;
    std::unique_ptr<SpreadsheetReader> reader = SpreadsheetReader::open(path);
    QVERIFY(reader && reader->read(QStringLiteral("设备"), sheet));
    // The mapping is matched on a copy so that defaults keeps the cfg_import headings.
    ImportMapping mapping = defaults;
    mapping.matchTo(sheet.headings);
    ImportRegisterLookup lookup(t.db);
    ImportPreviewModel preview(lookup);
    QVERIFY(preview.build(sheet, mapping));
    QCOMPARE(preview.rows(), 3);
    QCOMPARE(preview.headerData(1, Qt::Vertical).toInt(), 4);
    const int typeColumn = mapping.indexOf(QStringLiteral("F_type"));
    QCOMPARE(preview.mark(0, typeColumn), ImportPreviewModel::Mark::None);
    // An unknown type path is marked but does not block, so the import still writes "新类型" as
    // typed.
    QCOMPARE(preview.mark(1, typeColumn), ImportPreviewModel::Mark::UnknownPath);
    QVERIFY(!preview.hasBlockingProblems());

    EquipmentImport import(t.db, t.clock.today());
    QVERIFY2(import.write(preview), qPrintable(import.errorText()));
    QCOMPARE(import.rowsWritten(), 3);
    // The older row keeps its link key of 0 and its own edit date. Each imported row gets its own
    // link key and the fixed day as its edit date. A missing amount becomes 0, and a missing buy
    // date takes the same default the older row holds. The text amount "1,234.5" and the written
    // date are both parsed.
    QCOMPARE(registerRows(t.db),
             QStringList({QStringLiteral("OLD-0 | 旧设备 |  | 0 | 1900-08-14 | 0 | 2020-01-01"),
                          QStringLiteral("A-001 | 车床 | 机床 | 2 | 2021-03-05 | own | 2026-12-13"),
                          QStringLiteral("A-002 | 铣床 | 新类型 | 1234.5 | 2021-03-05 | own | 2026-12-13"),
                          QStringLiteral(" | 只有名称 |  | 0 | 1900-08-14 | own | 2026-12-13")}));
    // The texts' sort keys are written with them.
    QSqlQuery keys = t.db.run(QStringLiteral(
        "select F_name, F_nameSortKey, F_type, F_typeSortKey from SETs where F_mainID = F_ID"));
    int checked = 0;
    while (keys.next()) {
        QCOMPARE(keys.value(1).toByteArray(), SortKeys::of(keys.value(0)).toByteArray());
        QCOMPARE(keys.value(3).toByteArray(), SortKeys::of(keys.value(2)).toByteArray());
        ++checked;
    }
    QCOMPARE(checked, 3);
}

void TestEquipmentImport::manyRowsKeepTheirOrderValuesAndKeys() {
    // Rows are written many to a statement: more rows than one statement takes, and a last statement
    // that is not full, each row with its own values, keys and sort keys.
    TestDatabase t;
    QVERIFY(t.isValid());
    const ImportMapping defaults = mappingOf(t);
    const QStringList headings = {headingOf(defaults, u"F_code"), headingOf(defaults, u"F_name"),
                                  headingOf(defaults, u"F_type"), headingOf(defaults, u"F_amount"),
                                  headingOf(defaults, u"F_buyDate")};
    QList<QStringList> rows;
    QStringList expected;
    const QStringList names = {QStringLiteral("车床"), QStringLiteral("铣床 X52"), QStringLiteral("钻床")};
    constexpr int count = 123;
    // The rows vary: every 7th row has no name, every 4th has no buy date, and types alternate
    // between the shared "机床" and one unique per row.
    for (int i = 0; i < count; ++i) {
        const QString code = QStringLiteral("M-%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString name = i % 7 == 0 ? QString() : names.at(i % 3) + QString::number(i % 5);
        const QString type = i % 2 ? QStringLiteral("机床") : QStringLiteral("类型%1").arg(i);
        const QString date =
            i % 4 ? QStringLiteral("2021-%1-05").arg(i % 12 + 1, 2, 10, QLatin1Char('0')) : QString();
        // Amounts step by 1.5, for example 0, 1.5, 3, …, and each expected line formats them the
        // same way registerRows does.
        rows << QStringList{code, name, type, QString::number(i * 1.5), date};
        expected << QStringLiteral("%1 | %2 | %3 | %4 | %5 | own | %6")
                        .arg(code, name, type)
                        .arg(i * 1.5)
                        .arg(date.isEmpty() ? QStringLiteral("1900-08-14") : date,
                             t.clock.today().toString(Qt::ISODate));
    }
    const Sheet sheet = sheetOf(t.dir.filePath(QStringLiteral("many.xlsx")), headings, rows);
    ImportMapping mapping = defaults;
    mapping.matchTo(sheet.headings);
    ImportRegisterLookup lookup(t.db);
    ImportPreviewModel preview(lookup);
    QVERIFY(preview.build(sheet, mapping));
    QCOMPARE(preview.rows(), count);
    EquipmentImport import(t.db, t.clock.today());
    QVERIFY2(import.write(preview), qPrintable(import.errorText()));
    QCOMPARE(import.rowsWritten(), count);
    QCOMPARE(registerRows(t.db), expected);
    QSqlQuery keys = t.db.run(QStringLiteral("select F_name, F_nameSortKey, F_type, F_typeSortKey, "
                                             "F_specSortKey from SETs order by F_ID"));
    int checked = 0;
    while (keys.next()) {
        // A missing name leaves its sort key null instead of a key made from an empty text.
        QCOMPARE(keys.value(1).isNull(), keys.value(0).isNull());
        QCOMPARE(keys.value(1).toByteArray(), SortKeys::of(keys.value(0)).toByteArray());
        QCOMPARE(keys.value(3).toByteArray(), SortKeys::of(keys.value(2)).toByteArray());
        // No spec is imported, so its sort key stays null on every row.
        QVERIFY(keys.value(4).isNull());
        ++checked;
    }
    QCOMPARE(checked, count);
}

void TestEquipmentImport::oneHeadingFeedsTwoColumnsAndClearedHeadingsImportNothing() {
    TestDatabase t;
    QVERIFY(t.isValid());
    ImportMapping mapping = mappingOf(t);
    const Sheet sheet = sheetOf(t.dir.filePath(QStringLiteral("two.xlsx")), {QStringLiteral("型号")},
                                {{QStringLiteral("C6140")}, {QStringLiteral("X5032")}});
    // With every heading cleared, no column is mapped and the preview has no rows.
    for (int i = 0; i < mapping.size(); ++i)
        mapping.setHeading(i, QString());
    const int spec = mapping.indexOf(QStringLiteral("F_spec"));
    const int memo = mapping.indexOf(QStringLiteral("F_memo2"));
    ImportRegisterLookup lookup(t.db);
    ImportPreviewModel preview(lookup);
    QVERIFY(preview.build(sheet, mapping));
    QCOMPARE(preview.rows(), 0);

    // The same heading given to two columns sends each cell to both.
    mapping.setHeading(spec, QStringLiteral("型号"));
    mapping.setHeading(memo, QStringLiteral("型号"));
    // Building the preview again replaces its rows with the result of the new mapping.
    QVERIFY(preview.build(sheet, mapping));
    QCOMPARE(preview.rows(), 2);
    EquipmentImport import(t.db, t.clock.today());
    QVERIFY2(import.write(preview), qPrintable(import.errorText()));
    QSqlQuery q = t.db.run(QStringLiteral("select F_spec, F_memo2 from SETs order by F_ID"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    QCOMPARE(rows, QStringList({QStringLiteral("C6140/C6140"), QStringLiteral("X5032/X5032")}));
}

void TestEquipmentImport::valuesTheColumnCannotTakeRefuseTheImport_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    // Each row gives a target column, a value it cannot take, and the reason text the preview must
    // report.
    QTest::newRow("text in a number column") << "F_price"
                                             << "一百"
                                             << "“一百”不是数字";
    QTest::newRow("no date") << "F_buyDate"
                             << "2021-02-30"
                             << "“2021-02-30”不是日期";
    // A text of 51 characters is one over the limit in the reason.
    QTest::newRow("text too long") << "F_spec" << QString(51, QLatin1Char('x')) << "长度超过 50 个字符";
}

void TestEquipmentImport::valuesTheColumnCannotTakeRefuseTheImport() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    TestDatabase t;
    QVERIFY(t.isValid());
    const ImportMapping mapping = mappingOf(t);
    const QString heading = mapping.at(mapping.indexOf(column)).heading;
    const QString code = headingOf(mapping, u"F_code");
    const Sheet sheet = sheetOf(t.dir.filePath(QStringLiteral("faults.xlsx")), {code, heading},
                                {{QStringLiteral("A-1"), QString()}, {}, {QStringLiteral("A-2"), value}});
    ImportRegisterLookup lookup(t.db);
    ImportPreviewModel preview(lookup);
    QVERIFY(preview.build(sheet, mapping));
    const QList<ImportPreviewModel::Problem> problems = preview.problems(10, true);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().line, 4);
    QCOMPARE(ImportPreviewModel::problemText(problems.first()),
             QStringLiteral("字段“%1”出错，导入失败！\n第 4 行：%2").arg(heading, reason));
    QCOMPARE(preview.mark(1, mapping.indexOf(column)), ImportPreviewModel::Mark::Fault);
    // The faulty cell keeps the text as typed, so it can be corrected in the preview.
    QCOMPARE(preview.data(preview.index(1, mapping.indexOf(column))).toString(), value);

    EquipmentImport import(t.db, t.clock.today());
    QVERIFY(!import.write(preview));
    // The refused write leaves the register empty.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SETs")).toInt(), 0);

    // Corrected in the preview, the row imports.
    QVERIFY(preview.setData(preview.index(1, mapping.indexOf(column)), QString()));
    QVERIFY(!preview.hasBlockingProblems());
    QVERIFY2(import.write(preview), qPrintable(import.errorText()));
    // Both rows are written after the correction.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SETs")).toInt(), 2);
}

void TestEquipmentImport::repeatedNumbersRefuseTheImportUntilCorrected() {
    TestDatabase t;
    QVERIFY(t.isValid());
    QVERIFY(t.db.execute(
        QStringLiteral("insert into SETs(F_mainID, F_code, F_name) values(1, 'CX-01', '在册')")));
    const ImportMapping mapping = mappingOf(t);
    const QString code = headingOf(mapping, u"F_code");
    const QString name = headingOf(mapping, u"F_name");
    const Sheet sheet = sheetOf(t.dir.filePath(QStringLiteral("repeats.xlsx")), {code, name},
                                {{QStringLiteral("cx-01"), QStringLiteral("与在册的重复")},
                                 {QStringLiteral("B-1"), QStringLiteral("甲")},
                                 {QStringLiteral("b-1 "), QStringLiteral("乙")},
                                 {QString(), QStringLiteral("无编号")},
                                 {QString(), QStringLiteral("也无编号")}});
    ImportRegisterLookup lookup(t.db);
    ImportPreviewModel preview(lookup);
    QVERIFY(preview.build(sheet, mapping));
    const int codeColumn = mapping.indexOf(QStringLiteral("F_code"));
    QList<int> lines;
    for (const ImportPreviewModel::Problem& p : preview.problems(10, true))
        lines << p.line;
    // Both rows of the repeated pair are reported, not only the later one.
    QCOMPARE(lines, QList<int>({2, 3, 4}));
    // The reason quotes the code as it was typed in the sheet.
    QCOMPARE(preview.problems(1, true).first().reason, QStringLiteral("设备编号“cx-01”已经有设备使用"));
    QCOMPARE(preview.problems(2, true).last().reason, QStringLiteral("设备编号“B-1”在导入的行中重复"));
    EquipmentImport import(t.db, t.clock.today());
    QVERIFY(!import.write(preview));

    // Dropping the row that clashes with the register leaves the B-1 repeat blocking. After the
    // removal, preview row 1 is "b-1 ", and giving it its own code clears the last problem.
    preview.removeRowList({0});
    QVERIFY(preview.hasBlockingProblems());
    QVERIFY(preview.setData(preview.index(1, codeColumn), QStringLiteral("B-2")));
    QVERIFY(!preview.hasBlockingProblems());
    QVERIFY2(import.write(preview), qPrintable(import.errorText()));
    // Five rows: the registered one plus the four left in the preview.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SETs")).toInt(), 5);
}

void TestEquipmentImport::failureOnTheLastRowWritesNothing() {
    TestDatabase t;
    QVERIFY(t.isValid());
    const ImportMapping mapping = mappingOf(t);
    const QString code = headingOf(mapping, u"F_code");
    QList<QStringList> rows;
    for (int i = 1; i <= 20; ++i)
        rows << QStringList{QStringLiteral("N-%1").arg(i)};
    rows.last() = QStringList{QStringLiteral("REFUSED")};
    const Sheet sheet = sheetOf(t.dir.filePath(QStringLiteral("fails.xlsx")), {code}, rows);
    // The database refuses the insert of the code "REFUSED", which is on the twentieth and last
    // row only.
    QVERIFY(RefusedWrites::install(t.db, QStringLiteral("refuse_last"), QStringLiteral("insert"),
                                   QStringLiteral("SETs"), QStringLiteral("new.F_code = 'REFUSED'")));
    ImportRegisterLookup lookup(t.db);
    ImportPreviewModel preview(lookup);
    QVERIFY(preview.build(sheet, mapping));
    QCOMPARE(preview.rows(), 20);
    EquipmentImport import(t.db, t.clock.today());
    QVERIFY(!import.write(preview));
    QVERIFY(!import.errorText().isEmpty());
    // The failure on the last row undoes the nineteen rows before it, so the count and the
    // register both stay at zero.
    QCOMPARE(import.rowsWritten(), 0);
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SETs")).toInt(), 0);
    // The connection goes on working after the failure.
    QVERIFY(RefusedWrites::remove(t.db, QStringLiteral("refuse_last"), QStringLiteral("SETs")));
    QVERIFY2(import.write(preview), qPrintable(import.errorText()));
    // The same import object and preview write all twenty rows, each with its own link key.
    QCOMPARE(t.db.scalar(QStringLiteral("select count(*) from SETs where F_mainID = F_ID")).toInt(), 20);
}

QTEST_GUILESS_MAIN(TestEquipmentImport)
#include "tst_equipmentimport.moc"
