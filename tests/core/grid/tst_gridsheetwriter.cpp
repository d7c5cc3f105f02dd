/*
 * Checks GridSheetWriter, which writes a model's rows through a list of GridColumns to a
 * spreadsheet file, and SheetNumberFormat, which turns a grid display format into a sheet number
 * format. Each written file is read back with SheetReader to check cell positions, text, number
 * flags and formats. EquipmentModel's column order, header roles and value types differ from the
 * grid's, so the writer must find each column by its field. Other tests cover sheet-name clean-up,
 * a path that cannot be written, and progress reports with cancelling.
 */
#include "grid/GridRoles.h"
#include "grid/GridSheetWriter.h"
#include "grid/SheetNumberFormat.h"
#include "support/SheetReader.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

class TestGridSheetWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void translatesDisplayFormats_data();
    void translatesDisplayFormats();
    void writesVisibleColumnsAtTheirPositions();
    void acceptsAnySheetName_data();
    void acceptsAnySheetName();
    void reportsFileThatCannotBeWritten();
    void reportsProgressAndCancels();
};

namespace {

// The defaults give a visible column with no display format.
GridColumn column(const QString& field, const QString& caption, const QString& format = {},
                  bool visible = true) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.displayFormat = format;
    c.visible = visible;
    return c;
}

// A model whose columns are in another order than the grid's; F_memo is named only by its display
// header.
struct EquipmentModel {
    // No rows yet and seven columns, which addRow fills in order.
    EquipmentModel() : model(0, 7) {
        const QStringList fields = {
            QStringLiteral("F_amount"), QStringLiteral("F_code"), QString(),
            QStringLiteral("F_price"),  QStringLiteral("F_name"), QStringLiteral("F_buyDate"),
            QStringLiteral("F_hidden")};
        for (int i = 0; i < fields.size(); ++i) {
            if (!fields.at(i).isEmpty())
                model.setHeaderData(i, Qt::Horizontal, fields.at(i), GridRoles::FieldNameRole);
        }
        // The grid names this column f_memo, so the display-header match must also ignore case.
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("F_memo"), Qt::DisplayRole);
        // F_amount is a number here and the text 2.5 in the next row. F_memo holds XML special
        // characters here and no value in the next row.
        addRow({3, QStringLiteral("00123"), QStringLiteral("a \"quote\" & <tag>"), 1234.5,
                QStringLiteral("车床"), QStringLiteral("1900-08-14"), QStringLiteral("secret")});
        addRow({QStringLiteral("2.5"), QStringLiteral("A-2"), QVariant(), -2.25, QStringLiteral("铣床"),
                QStringLiteral("2023-05-06"), QStringLiteral("secret")});
    }

    void addRow(const QVariantList& values) {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            items.append(item);
        }
        model.appendRow(items);
    }

    QStandardItemModel model;
};

// Grid order differs from the model's. Sheet columns follow grid positions, so the invisible
// F_hidden leaves column C empty and F_notInModel fills column H with a header only.
GridColumns equipmentColumns() {
    return {column(QStringLiteral("F_code"), QStringLiteral("设备编号")),
            column(QStringLiteral("F_name"), QStringLiteral("设备名称")),
            column(QStringLiteral("F_hidden"), QStringLiteral("隐藏列"), {}, false),
            column(QStringLiteral("F_price"), QStringLiteral("单价"), QStringLiteral("￥,0.00##;-￥,0.00##")),
            column(QStringLiteral("F_amount"), QStringLiteral("数量"), QStringLiteral("0.###")),
            column(QStringLiteral("F_buyDate"), QStringLiteral("购置日期")),
            column(QStringLiteral("f_memo"), QStringLiteral("备注")),
            column(QStringLiteral("F_notInModel"), QStringLiteral("缺失"))};
}

} // namespace

void TestGridSheetWriter::translatesDisplayFormats_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sheet");
    // A blank display format maps to @, the text format.
    QTest::newRow("blank is text") << QStringLiteral(" ") << QStringLiteral("@");
    QTest::newRow("quantity") << QStringLiteral("0.###") << QStringLiteral("0.###");
    // A trailing point with no digits gives an integer format.
    QTest::newRow("no decimals") << QStringLiteral("0.") << QStringLiteral("0");
    // A leading comma turns on grouping as #,##0, and the literal minus of the negative section is
    // quoted.
    QTest::newRow("grouping") << QStringLiteral(",0.###;-,0.###")
                              << QStringLiteral("#,##0.###;\"-\"#,##0.###");
    QTest::newRow("money") << QStringLiteral("￥,0.00##;-￥,0.00##")
                           << QStringLiteral("\"￥\"#,##0.00##;\"-￥\"#,##0.00##");
    // Characters that are not format codes are quoted as literals, and a double quote becomes a
    // backslash and quote.
    QTest::newRow("suffix with quote") << QStringLiteral("0.00元\"") << QStringLiteral("0.00\"元\"\\\"");
    QTest::newRow("optional integer") << QStringLiteral("#.##") << QStringLiteral("#.##");
    // A third section is dropped; only the positive and negative sections are kept.
    QTest::newRow("zero section dropped") << QStringLiteral("0;-0;\"zero\"") << QStringLiteral("0;\"-\"0");
}

void TestGridSheetWriter::translatesDisplayFormats() {
    QFETCH(QString, display);
    QFETCH(QString, sheet);
    QCOMPARE(SheetNumberFormat::fromDisplayFormat(display), sheet);
}

void TestGridSheetWriter::writesVisibleColumnsAtTheirPositions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    EquipmentModel source;
    GridSheetWriter writer(source.model, equipmentColumns());
    QVERIFY2(writer.write(path, QStringLiteral("设备管理资料")), qPrintable(writer.errorText()));

    const SheetReader sheet(path);
    QVERIFY(sheet.isValid());
    QCOMPARE(sheet.sheetName(), QStringLiteral("设备管理资料"));
    // C1 is not in the list: the hidden column keeps its position but gets no header.
    const QStringList headers = {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("D1"),
                                 QStringLiteral("E1"), QStringLiteral("F1"), QStringLiteral("G1"),
                                 QStringLiteral("H1")};
    QStringList titles;
    for (const QString& ref : headers)
        titles << sheet.cell(ref).text;
    QCOMPARE(titles, QStringList({QStringLiteral("设备编号"), QStringLiteral("设备名称"),
                                  QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("购置日期"),
                                  QStringLiteral("备注"), QStringLiteral("缺失")}));
    // No cell at all in column C, neither header nor data.
    for (const QString& ref : sheet.refs())
        QVERIFY2(!ref.startsWith(QLatin1Char('C')),
                 qPrintable(ref + QStringLiteral(" is in the hidden column")));

    // F_code has no display format and is written as text with format @, so the leading zeros of
    // 00123 survive.
    const auto code = sheet.cell(QStringLiteral("A2"));
    QCOMPARE(code.text, QStringLiteral("00123"));
    QVERIFY(!code.number);
    QCOMPARE(code.format, QStringLiteral("@"));

    // A double is written as a number with the translated money format.
    const auto price = sheet.cell(QStringLiteral("D2"));
    QVERIFY(price.number);
    QCOMPARE(price.text.toDouble(), 1234.5);
    QCOMPARE(price.format, QStringLiteral("\"￥\"#,##0.00##;\"-￥\"#,##0.00##"));
    QCOMPARE(sheet.cell(QStringLiteral("D3")).text.toDouble(), -2.25);

    QVERIFY(sheet.cell(QStringLiteral("E2")).number);
    QCOMPARE(sheet.cell(QStringLiteral("E2")).format, QStringLiteral("0.###"));
    // A number held as text in a column with a number format is written as a number.
    QVERIFY(sheet.cell(QStringLiteral("E3")).number);
    QCOMPARE(sheet.cell(QStringLiteral("E3")).text.toDouble(), 2.5);

    // 1900-08-14 is written as an empty cell, while a real date keeps its text.
    QVERIFY(sheet.cell(QStringLiteral("F2")).text.isEmpty());
    QCOMPARE(sheet.cell(QStringLiteral("F3")).text, QStringLiteral("2023-05-06"));
    // Quotes, ampersand and angle brackets come back as written.
    QCOMPARE(sheet.cell(QStringLiteral("G2")).text, QStringLiteral("a \"quote\" & <tag>"));
    // An invalid QVariant writes no cell, and F_notInModel gets a header but no data.
    QVERIFY(!sheet.has(QStringLiteral("G3")));
    QVERIFY(!sheet.has(QStringLiteral("H2")));
}

void TestGridSheetWriter::acceptsAnySheetName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    // Each of the characters [ ] : * ? / and backslash becomes an underscore.
    QTest::newRow("forbidden characters")
        << QStringLiteral("a[b]:c*d?e/f\\g") << QStringLiteral("a_b__c_d_e_f_g");
    // Names are cut to 31 characters.
    QTest::newRow("too long") << QString(40, QChar(0x8BBE)) << QString(31, QChar(0x8BBE));
    // A name of only blanks falls back to Sheet1.
    QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("Sheet1");
    // Apostrophes at both ends are removed.
    QTest::newRow("apostrophes at the ends") << QStringLiteral("'附件'") << QStringLiteral("附件");
}

void TestGridSheetWriter::acceptsAnySheetName() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    EquipmentModel source;
    GridSheetWriter writer(source.model, equipmentColumns());
    QVERIFY2(writer.write(path, name), qPrintable(writer.errorText()));
    QCOMPARE(SheetReader(path).sheetName(), written);
}

void TestGridSheetWriter::reportsFileThatCannotBeWritten() {
    QTemporaryDir dir;
    // The missing directory does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("missing/out.xlsx"));
    EquipmentModel source;
    GridSheetWriter writer(source.model, equipmentColumns());
    // A write error is not a cancel. errorText names the file, and no partial file is left behind.
    QVERIFY(!writer.write(path, QStringLiteral("设备")));
    QVERIFY(!writer.wasCancelled());
    QVERIFY(writer.errorText().contains(QStringLiteral("out.xlsx")));
    QVERIFY(!QFile::exists(path));
}

void TestGridSheetWriter::reportsProgressAndCancels() {
    // 1200 rows of one column, enough to get several progress calls.
    QStandardItemModel model(1200, 1);
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("F_n"), GridRoles::FieldNameRole);
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row, 0), row);
    const GridColumns columns = {column(QStringLiteral("F_n"), QStringLiteral("序号"))};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));

    QList<int> reported;
    GridSheetWriter writer(model, columns);
    // The callback gets rows done and the total, and returning false cancels. This one goes on as
    // long as the reported total is 1200.
    writer.setProgress([&](int done, int total) {
        reported << done;
        return total == 1200;
    });
    QVERIFY(writer.write(path, QStringLiteral("序号")));
    // Progress comes in more than two calls, never goes backwards and ends at the total.
    QVERIFY(reported.size() > 2);
    QVERIFY(std::is_sorted(reported.cbegin(), reported.cend()));
    QCOMPARE(reported.last(), 1200);
    // Row 1 holds the header, so model row 1199 lands in A1201.
    QCOMPARE(SheetReader(path).cell(QStringLiteral("A1201")).text, QStringLiteral("1199"));

    // Goes on only when called with 0 done, so the write cancels at the next report.
    writer.setProgress([](int done, int) { return done == 0; });
    QVERIFY(!writer.write(path, QStringLiteral("序号")));
    QVERIFY(writer.wasCancelled());
    QVERIFY(writer.errorText().isEmpty());
    // A cancel is not an error, and the file left by the first write is gone too.
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestGridSheetWriter)
#include "tst_gridsheetwriter.moc"
