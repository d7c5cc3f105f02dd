/*
 * Checks GridPrintLayout, which splits a GridContent, a model together with its GridColumns, into
 * printed pages. One test prints a 60-row grid to PDF at two resolutions and pulls each page's
 * text out with the pdfinfo and pdftotext tools. It then checks titles, page numbers, hidden
 * columns, formatted values and the footer row. The other test measures how many rows fit on the
 * first page, then lays out grids just short of and exactly at that size to see where the footer
 * row lands. Text is compared after folded, so the spacing and character forms a PDF reader
 * produces do not matter.
 */
#include "grid/GridContent.h"
#include "grid/GridPrintLayout.h"
#include "grid/GridRoles.h"

#include <QPdfWriter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

class TestGridPrintLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsGridPagesToPdf();
    void placesFooterRowAfterLastRow_data();
    void placesFooterRowAfterLastRow();
};

namespace {

GridColumn column(const QString& field, const QString& caption) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    return c;
}

// Five columns in the model's order. F_secret is hidden and must not reach paper, F_price has a
// currency format and sums in the footer row, and F_memo prints fixed footer text.
GridColumns listColumns() {
    GridColumns columns = {column(QStringLiteral("F_code"), QStringLiteral("编号")),
                           column(QStringLiteral("F_secret"), QStringLiteral("隐藏列")),
                           column(QStringLiteral("F_price"), QStringLiteral("单价")),
                           column(QStringLiteral("F_buildDate"), QStringLiteral("出厂日期")),
                           column(QStringLiteral("F_memo"), QStringLiteral("说明"))};
    columns[0].width = 60;
    columns[1].visible = false;
    columns[2].displayFormat = QStringLiteral("￥,0.00##;-￥,0.00##");
    columns[2].footerType = GridColumn::Sum;
    columns[4].width = 200;
    columns[4].footerType = GridColumn::FixedText;
    columns[4].footerValue = QStringLiteral("合计");
    return columns;
}

// Rows "R001", "R002", ... priced 1234.5 each; the first row has the no-date value.
void fillRows(QStandardItemModel& model, int rows) {
    // clear drops rows and headers, so placesFooterRowAfterLastRow can refill one model with a
    // different row count.
    model.clear();
    model.setColumnCount(5);
    const QStringList fields = {QStringLiteral("F_code"), QStringLiteral("F_secret"),
                                QStringLiteral("F_price"), QStringLiteral("F_buildDate"),
                                QStringLiteral("F_memo")};
    for (int i = 0; i < fields.size(); ++i)
        model.setHeaderData(i, Qt::Horizontal, fields.at(i), GridRoles::FieldNameRole);
    for (int row = 0; row < rows; ++row) {
        // For row index 1 this gives code R002, date 2024-01-02 and a memo of two lines; only row
        // 0 gets 1900-08-14.
        const QVariantList values = {QStringLiteral("R%1").arg(row + 1, 3, 10, QLatin1Char('0')),
                                     QStringLiteral("秘密"), 1234.5,
                                     row == 0 ? QStringLiteral("1900-08-14") : QStringLiteral("2024-01-02"),
                                     QStringLiteral("第%1行\n第二行").arg(row + 1)};
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model.appendRow(items);
    }
}

// Returns the program's standard output, or an empty string if it cannot start, runs over 30
// seconds or exits non-zero. An empty result makes the later checks fail rather than hang.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text as comparable after a trip through a PDF: no white space (a reader guesses spaces from gaps),
// compatibility forms folded, and the radical that shares its glyph with 页 read as 页 (the PDF maps
// each glyph back to one character, and the radical comes first).
QString folded(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("\\s")))
        .replace(QChar(0x2EDA), QChar(0x9875));
}

// The text of each page of a PDF file, folded.
QStringList pageTexts(const QString& pdf, int pages) {
    QStringList texts;
    for (int page = 1; page <= pages; ++page) {
        const QString number = QString::number(page);
        // -f and -l with the same number extract one page, and - sends the text to standard
        // output.
        texts << folded(run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"),
                                                          number, pdf, QStringLiteral("-")}));
    }
    return texts;
}

int pdfPageCount(const QString& pdf) {
    // pdfinfo prints a Pages: line; if the tool fails the match is empty and the count reads 0.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(info).captured(1).toInt();
}

} // namespace

void TestGridPrintLayout::printsGridPagesToPdf() {
    QStandardItemModel model;
    fillRows(model, 60);
    const GridContent content(model, listColumns());
    const GridPrintLayout::Texts texts{
        QStringLiteral("设备类型设置"), QStringLiteral("设备管理部"),
        GridPrintLayout::footerText(QStringLiteral("date"), QDate(2026, 3, 5))};
    // 60 rows need two pages with the default page layout.
    QCOMPARE(GridPrintLayout(content, texts, GridPrintLayout::defaultPageLayout()).pageCount(), 2);

    QTemporaryDir dir;
    QList<QStringList> renderings;
    // Two resolutions, so page content is shown not to depend on the output device's dots per
    // inch.
    for (const int resolution : {300, 1200}) {
        const QString pdf = dir.filePath(QStringLiteral("grid%1.pdf").arg(resolution));
        {
            QPdfWriter writer(pdf);
            writer.setPageLayout(GridPrintLayout::defaultPageLayout());
            writer.setResolution(resolution);
            QVERIFY(GridPrintLayout::print(content, texts, writer));
        }
        QCOMPARE(pdfPageCount(pdf), 2);
        renderings << pageTexts(pdf, 2);
    }
    // Pages hold the same text whatever the resolution of the output.
    QCOMPARE(renderings.at(0), renderings.at(1));

    const QStringList pages = renderings.at(0);
    for (const QString& page : pages) {
        for (const QString& expected :
             {QStringLiteral("设备管理部"), QStringLiteral("编号"), QStringLiteral("单价"),
              QStringLiteral("出厂日期"), QStringLiteral("打印日期：2026年03月05日")})
            QVERIFY2(page.contains(folded(expected)), qPrintable(expected));
        // Neither the hidden column's caption nor its cell text may be printed, and the first
        // row's 1900-08-14 must not appear.
        QVERIFY(!page.contains(folded(QStringLiteral("隐藏列"))));
        QVERIFY(!page.contains(folded(QStringLiteral("秘密"))));
        QVERIFY(!page.contains(QStringLiteral("1900-08-14")));
    }
    // The title prints on the first page only, while the second and third Texts entries appear on
    // every page.
    QVERIFY(pages.at(0).contains(folded(QStringLiteral("设备类型设置"))));
    QVERIFY(!pages.at(1).contains(folded(QStringLiteral("设备类型设置"))));
    QVERIFY(pages.at(0).contains(folded(QStringLiteral("第 1 页 / 共 2 页"))));
    QVERIFY(pages.at(1).contains(folded(QStringLiteral("第 2 页 / 共 2 页"))));
    // 1234.5 through ￥,0.00## gives ￥1,234.50: a grouping comma, two fixed decimals, and the
    // optional ones dropped.
    QVERIFY(pages.at(0).contains(folded(QStringLiteral("￥1,234.50"))));
    QVERIFY(pages.at(0).contains(QStringLiteral("R001")));
    // One row's cells follow in column order with the hidden F_secret skipped, and both lines of
    // the memo are printed.
    QVERIFY(pages.at(0).contains(QStringLiteral("R002") + folded(QStringLiteral("￥1,234.50")) +
                                 QStringLiteral("2024-01-02") + folded(QStringLiteral("第2行第二行"))));
    QVERIFY(pages.at(1).contains(QStringLiteral("R060")));
    // The footer row comes only after the last row. Page 1 has no 合计, and page 2 has the sum 60 ×
    // 1234.5 = 74,070.00.
    QVERIFY(!pages.at(0).contains(folded(QStringLiteral("合计"))));
    QVERIFY(pages.at(1).contains(folded(QStringLiteral("合计"))));
    QVERIFY(pages.at(1).contains(folded(QStringLiteral("￥74,070.00"))));
}

void TestGridPrintLayout::placesFooterRowAfterLastRow_data() {
    QTest::addColumn<int>("spare");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLastPage");
    // spare: free row places left on the first page, -1 for an empty grid.
    QTest::newRow("empty grid") << -1 << 1 << 0;
    // rowsOnLastPage -1 stands for all the rows, because that count is only known once capacity
    // has been measured.
    QTest::newRow("room for the footer row") << 1 << 1 << -1;
    // A full first page leaves no place for the footer row, so it goes alone onto a second page
    // with 0 rows.
    QTest::newRow("first page full") << 0 << 2 << 0;
}

void TestGridPrintLayout::placesFooterRowAfterLastRow() {
    QFETCH(int, spare);
    QFETCH(int, pages);
    QFETCH(int, rowsOnLastPage);
    QStandardItemModel model;
    const GridPrintLayout::Texts texts{QStringLiteral("标题"), {}, {}};
    fillRows(model, 500);
    // Rows that fit on the first page, measured on a 500-row grid so that the first page is full.
    const int capacity =
        GridPrintLayout(GridContent(model, listColumns()), texts, GridPrintLayout::defaultPageLayout())
            .pages()
            .at(0)
            .rowCount;
    // With capacity c, spare 1 gives c - 1 rows and spare 0 gives c.
    const int rows = spare < 0 ? 0 : capacity - spare;
    fillRows(model, rows);
    const GridContent content(model, listColumns());
    const GridPrintLayout layout(content, texts, GridPrintLayout::defaultPageLayout());
    QCOMPARE(layout.pageCount(), pages);
    // The footer row is on the last page in every case and on no earlier page.
    QVERIFY(layout.pages().last().footerRow);
    QCOMPARE(layout.pages().last().rowCount, rowsOnLastPage < 0 ? rows : rowsOnLastPage);
    for (int page = 0; page + 1 < layout.pageCount(); ++page)
        QVERIFY(!layout.pages().at(page).footerRow);
}

QTEST_MAIN(TestGridPrintLayout)
#include "tst_gridprintlayout.moc"
