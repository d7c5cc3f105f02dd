/*
 * Tests ReportEngine from template to printed pages. Each slot fills a fresh TestDatabase with
 * SETs rows, plus t_SetREC rows where details are needed. It builds a ReportTemplate from bands
 * made by the local helpers and runs it through prepare(). The checks read the prepared pages
 * back, either as printed texts or as primitive rectangles, and compare them with counts worked
 * out from the inserted data or with the same figures asked of SQL directly. The prepare() helper
 * keeps the engine's order of setTemplate, one bind per dataset, setFormats and then prepare, and
 * returns null after logging errorText when a step fails.
 */
#include "db/Transaction.h"
#include "report/ReportEngine.h"
#include "report/ReportPdfWriter.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// The engine on small templates made here: pages and what repeats on them, groups and totals against
// SQL, detail rows under their master, several rows across the page, rows that keep together.
class TestReportEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paginatesWithoutSplittingBandsAndRepeatsHeaders();
    void groupTotalsAndReportTotalsEqualSqlSums();
    void detailRowsFollowTheirMaster();
    void keepsAMasterRowWithItsDetails();
    void placesLabelsAcrossAndDownThePage();
    void printsAPagePerMasterRow();
    void growingTextPushesTheObjectsBelowIt();
    void printsQuotesAndChineseTextToPdf();
    void refusesBadStructureWithAClearMessage_data();
    void refusesBadStructureWithAClearMessage();
    void unboundDatasetIsAnError();
};

namespace {

// Every object starts at y 0 of its band with the given x and width and a default height of 6 mm;
// callers that stack objects move the rect themselves, as the growing-text slot does with
// moveTop(6).
ReportObject text(const QString& name, const QString& content, double x, double width, double height = 6) {
    ReportObject o;
    o.name = name;
    o.text = content;
    o.rect = QRectF(x, 0, width, height);
    return o;
}

// The dataset stays empty unless given, which suits title, header, footer and summary bands; a
// data band left without one is refused by setTemplate, as the no-dataset row of the structure
// test shows.
ReportBand band(ReportBand::Type type, const QString& name, double height, QList<ReportObject> objects,
                const QString& dataSet = {}) {
    ReportBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    b.dataSet = dataSet;
    return b;
}

// One text primitive as printed: its lines joined, the page count filled in.
QString printed(const ReportPrimitive& p, int pages) {
    // The count comes from pageCount() at read time, so on a three-page report a footer built from
    // [TotalPages] reads 共 3 页 on every page.
    return p.lines.join(QLatin1Char('\n')).replace(ReportPrimitive::pageCountMark(), QString::number(pages));
}

// Every text of every page, page by page, in the order placed.
QList<QStringList> pageTexts(const PreparedReport& report) {
    QList<QStringList> pages;
    for (int i = 0; i < report.pageCount(); ++i) {
        QStringList texts;
        for (const ReportPrimitive& p : report.page(i)) {
            // Only text primitives are kept and barcodes are skipped, so the label slot counts 21
            // texts on page 1 even though 21 QR codes sit beside them.
            if (p.kind == ReportPrimitive::Kind::Text)
                texts << printed(p, report.pageCount());
        }
        pages << texts;
    }
    return pages;
}

// F_amount is always 1 here. On a failed insert, QVERIFY2 returns from this helper only, and the
// failure is still recorded against the running slot.
void addItem(Database& db, const QString& code, const QString& name, const QString& dept, double price) {
    QVERIFY2(db.execute(QStringLiteral("insert into SETs(F_code, F_name, F_useDept, F_price, F_amount) "
                                       "values(?, ?, ?, ?, 1)"),
                        {code, name, dept, price}),
             qPrintable(db.lastError()));
}

void fillItems(Database& db, int count) {
    // All inserts share one transaction, committed at the end.
    Transaction transaction(db);
    const QStringList depts{QStringLiteral("机修车间"), QStringLiteral("装配车间"), QStringLiteral("质检科")};
    // Row i gets code S plus i padded to four digits, name 设备i, department depts[i % 3] and price
    // i × 10.5. For i = 1 that is S0001, 设备1, 装配车间, 10.5, and for i = 3 it is S0003, 机修车间, 31.5.
    // Over 40 rows 机修车间 gets 13 rows, 装配车间 14 and 质检科 13.
    for (int i = 1; i <= count; ++i)
        addItem(db, QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("设备%1").arg(i),
                depts[i % 3], i * 10.5);
    QVERIFY(transaction.commit());
}

ReportDataBinding items(const QString& order = QStringLiteral("F_code")) {
    // A binding holds the dataset name, its SQL with parameter values, then a master dataset and a
    // master key field; both of those are empty here, so frxMain is not tied to any master row.
    return {QStringLiteral("frxMain"), {QStringLiteral("SELECT * FROM SETs ORDER BY ") + order, {}}, {}, {}};
}

std::unique_ptr<PreparedReport> prepare(Database& db, const ReportTemplate& report,
                                        const QList<ReportDataBinding>& bindings) {
    ReportEngine engine(db);
    if (!engine.setTemplate(report)) {
        qWarning() << engine.errorText();
        return nullptr;
    }
    for (const ReportDataBinding& b : bindings)
        engine.bind(b);
    // The three patterns answer the object format letters A, B and C in that order: FORMAT(...,
    // 'B') on a price of 10.5 prints ￥10.50 in the one-page-per-row slot.
    engine.setFormats(
        ReportValueFormat(QStringLiteral("0.##"), QStringLiteral("￥,0.00"), QStringLiteral("0.00")));
    auto prepared = engine.prepare();
    if (!prepared)
        qWarning() << engine.errorText();
    return prepared;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // An empty string comes back when the program cannot start, runs past 30 seconds or exits
    // non-zero, so a missing pdftotext makes the PDF comparison fail instead of blocking the run.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// A 95-row list with a title, a page header, a reprinted column header, a summary and a page
// footer; the page arithmetic in the comment below sets where each break must fall.
void TestReportEngine::paginatesWithoutSplittingBandsAndRepeatsHeaders() {
    TestDatabase t;
    constexpr int Rows = 95;
    fillItems(t.db, Rows);
    using T = ReportBand::Type;
    ReportTemplate report;
    report.title = QStringLiteral("设备档案列表");
    report.bands = {
        band(T::ReportTitle, QStringLiteral("Title"), 12,
             {text(QStringLiteral("t"), QStringLiteral("设备档案列表"), 0, 190)}),
        band(T::PageHeader, QStringLiteral("Header"), 8,
             {text(QStringLiteral("h"), QStringLiteral("页眉"), 0, 190)}),
        band(T::ColumnHeader, QStringLiteral("Columns"), 8,
             {text(QStringLiteral("c"), QStringLiteral("设备编号"), 0, 40)}),
        band(T::MasterData, QStringLiteral("Rows"), 7,
             {text(QStringLiteral("code"), QStringLiteral("[Line]:[frxMain.\"F_code\"]"), 0, 40)},
             QStringLiteral("frxMain")),
        band(T::Summary, QStringLiteral("Total"), 8,
             {text(QStringLiteral("n"), QStringLiteral("共 [COUNT()] 台"), 0, 80)}),
        band(T::PageFooter, QStringLiteral("Footer"), 8,
             {text(QStringLiteral("p"), QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"), 0, 80)}),
    };
    // bands[2] is the column header; reprintOnNewPage makes it print again at the top of pages 2
    // and 3, which the per-page count of 设备编号 checks.
    report.bands[2].reprintOnNewPage = true;
    const auto prepared = prepare(t.db, report, {items()});
    QVERIFY(prepared);
    const QList<QStringList> pages = pageTexts(*prepared);
    // 277 mm of page: title 12 + header 8 + columns 8 on page 1 leave 241 mm for rows of 7 mm (34 rows)
    // above the 8 mm footer; later pages 253 mm (36 rows); the summary fits after the last row.
    QCOMPARE(pages.size(), 3);
    // 34 rows on page 1 and 36 on page 2 make 70, which leaves 25 rows and the 8 mm summary for
    // page 3: 25 × 7 + 8 = 183 mm of its 253.
    QStringList rows;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList& texts = pages[p];
        // The report title prints only at the top of the first page, while the page header and
        // column header repeat on every page.
        QCOMPARE(texts.count(QStringLiteral("设备档案列表")), p == 0 ? 1 : 0);
        QCOMPARE(texts.count(QStringLiteral("设备编号")), 1);
        // The page footer is the last text on each page, after the rows and, on page 3, after the
        // summary, with [Page] filled per page.
        QCOMPARE(texts.last(), QStringLiteral("第 %1 页 / 共 3 页").arg(p + 1));
        for (const QString& s : texts) {
            // Only row texts contain an ASCII colon, from their [Line]:code pattern, so this
            // collects the rows of all pages in print order.
            if (s.contains(QLatin1Char(':')))
                rows << s;
        }
    }
    QCOMPARE(rows.size(), Rows);
    for (int i = 0; i < Rows; ++i)
        QCOMPARE(rows[i], QStringLiteral("%1:S%2").arg(i + 1).arg(i + 1, 4, 10, QLatin1Char('0')));
    // filter(":S") picks only row texts; 34 is the page-1 capacity worked out above.
    QCOMPARE(pages[0].filter(QStringLiteral(":S")).size(), 34);
    // COUNT() in the summary counts all 95 rows, not only those on the last page.
    QVERIFY(pages.last().contains(QStringLiteral("共 95 台")));
    // No band runs into the page footer.
    for (int p = 0; p < prepared->pageCount(); ++p) {
        for (const ReportPrimitive& item : prepared->page(p)) {
            // Rows are found by the colon in their first line, and lines.value(0) gives an empty
            // string for primitives without lines, so those are skipped. Coordinates run from the
            // paper's top edge, so with the 10 mm bottom margin the footer begins at 297 − 10 − 8
            // = 279 mm; the 0.001 allows for floating-point rounding.
            if (item.lines.value(0).contains(QLatin1Char(':')))
                QVERIFY(item.rect.bottom() <= 297 - 10 - 8 + 0.001);
        }
    }
}

// Groups the 40 rows by department and checks each group footer and the summary against a GROUP BY
// query over the same table.
void TestReportEngine::groupTotalsAndReportTotalsEqualSqlSums() {
    TestDatabase t;
    fillItems(t.db, 40);
    using T = ReportBand::Type;
    ReportTemplate report;
    ReportBand header =
        band(T::GroupHeader, QStringLiteral("Dept"), 7,
             {text(QStringLiteral("d"), QStringLiteral("部门：[frxDM.\"F_useDept\"]"), 0, 100)});
    // The condition is the value the rows are grouped on; the dataset SQL orders by F_useDept
    // first so that rows of one department arrive together.
    header.condition = QStringLiteral("frxDM.\"F_useDept\"");
    ReportBand footer =
        band(T::GroupFooter, QStringLiteral("DeptTotal"), 7,
             {text(QStringLiteral("s"),
                   QStringLiteral(
                       "[frxDM.\"F_useDept\"] 小计 [COUNT()] 台 [FORMAT(SUM(frxDM.\"F_price\"), '0.00')]"),
                   0, 150)});
    // parent names the group header band and so ties this footer to the Dept group: its COUNT()
    // and SUM() cover one group, while the same calls in the summary cover all 40 rows.
    footer.parent = QStringLiteral("Dept");
    ReportBand summary =
        band(T::Summary, QStringLiteral("Total"), 7,
             {text(QStringLiteral("t"),
                   QStringLiteral("合计 [COUNT()] 台 [FORMAT(SUM(frxDM.\"F_price\"), '0.00')]"), 0, 150)});
    report.bands = {header,
                    band(T::MasterData, QStringLiteral("Rows"), 6,
                         {text(QStringLiteral("c"), QStringLiteral("[frxDM.\"F_code\"]"), 0, 40)},
                         QStringLiteral("frxDM")),
                    footer, summary};
    // F_code as the second sort key fixes the row order inside each group.
    const auto prepared = prepare(t.db, report,
                                  {{QStringLiteral("frxDM"),
                                    {QStringLiteral("SELECT * FROM SETs ORDER BY F_useDept, F_code"), {}},
                                    {},
                                    {}}});
    QVERIFY(prepared);
    QStringList all;
    for (const QStringList& page : pageTexts(*prepared))
        all << page;

    QStringList expected;
    QSqlQuery sums = t.db.run(QStringLiteral(
        "SELECT F_useDept, count(*), sum(F_price) FROM SETs GROUP BY F_useDept ORDER BY F_useDept"));
    // FORMAT with '0.00' and arg(..., 'f', 2) both give two decimals, so the footer text and the
    // SQL line match character for character; the counts come out as 13, 14 and 13.
    while (sums.next())
        expected << QStringLiteral("%1 小计 %2 台 %3")
                        .arg(sums.value(0).toString())
                        .arg(sums.value(1).toInt())
                        .arg(sums.value(2).toDouble(), 0, 'f', 2);
    // i % 3 takes three values, hence three departments and three groups.
    QCOMPARE(expected.size(), 3);
    QStringList footers;
    for (const QString& s : all) {
        if (s.contains(QStringLiteral("小计")))
            footers << s;
    }
    // This is a list comparison, so the footers must also come in the department order of the SQL
    // ORDER BY.
    QCOMPARE(footers, expected);
    const double total = t.db.scalar(QStringLiteral("SELECT sum(F_price) FROM SETs")).toDouble();
    // The summary is the last text printed; 40 rows priced 10.5 × i sum to 10.5 × 820 = 8610.00.
    QCOMPARE(all.last(), QStringLiteral("合计 40 台 %1").arg(total, 0, 'f', 2));
    // Each footer follows the rows of its group and comes before the next group's header.
    const qsizetype firstFooter = all.indexOf(expected[0]);
    // section(' ', 0, 0) takes the department name from the second expected footer, and that
    // group's header must be the text printed right after the first footer.
    QCOMPARE(all.at(firstFooter + 1), QStringLiteral("部门：") + expected[1].section(QLatin1Char(' '), 0, 0));
}

// Prints one master row per item with its accessories as detail rows, and checks page 1 as one
// flat sequence of texts.
void TestReportEngine::detailRowsFollowTheirMaster() {
    TestDatabase t;
    fillItems(t.db, 3);
    {
        Transaction transaction(t.db);
        QSqlQuery q = t.db.run(QStringLiteral("SELECT F_ID, F_code FROM SETs ORDER BY F_code"));
        QList<QPair<qint64, QString>> list;
        while (q.next())
            list.append({q.value(0).toLongLong(), q.value(1).toString()});
        // Item i gets i + 1 accessories except the second, so S0001 has one, S0002 none and S0003
        // three. Amounts run 1..n, which gives S0003 a total of 1 + 2 + 3 = 6.
        for (int i = 0; i < list.size(); ++i) {
            // The second item has no accessories.
            for (int a = 0; a < (i == 1 ? 0 : i + 1); ++a)
                QVERIFY(t.db.execute(
                    QStringLiteral("insert into t_SetREC(F_mainID, F_name, F_amount) values(?, ?, ?)"),
                    {list[i].first, QStringLiteral("%1-配件%2").arg(list[i].second).arg(a + 1), a + 1}));
        }
        QVERIFY(transaction.commit());
    }
    using T = ReportBand::Type;
    ReportTemplate report;
    ReportBand detail = band(T::DetailData, QStringLiteral("Parts"), 6,
                             {text(QStringLiteral("p"), QStringLiteral("[frxDetail1.\"F_name\"]"), 10, 80)},
                             QStringLiteral("frxDetail1"));
    // The detail band names its master band, Items, by name; the detail header and footer name the
    // detail band Parts instead.
    detail.parent = QStringLiteral("Items");
    ReportBand detailHeader = band(T::DetailHeader, QStringLiteral("PartsTitle"), 6,
                                   {text(QStringLiteral("h"), QStringLiteral("配件："), 0, 40)});
    detailHeader.parent = QStringLiteral("Parts");
    ReportBand detailFooter =
        band(T::DetailFooter, QStringLiteral("PartsTotal"), 6,
             {text(QStringLiteral("f"), QStringLiteral("数量 [SUM(frxDetail1.\"F_amount\")]"), 0, 40)});
    detailFooter.parent = QStringLiteral("Parts");
    report.bands = {band(T::MasterData, QStringLiteral("Items"), 7,
                         {text(QStringLiteral("c"), QStringLiteral("[frxMain.\"F_code\"]"), 0, 40)},
                         QStringLiteral("frxMain")),
                    detailHeader, detail, detailFooter};
    // frxDetail1 is bound under frxMain with key F_ID. The expected output shows each master row's
    // F_ID filling the ? of the detail SQL, so only that row's accessories follow it.
    const auto prepared =
        prepare(t.db, report,
                {items(),
                 {QStringLiteral("frxDetail1"),
                  {QStringLiteral("SELECT * FROM t_SetREC WHERE F_mainID = ? ORDER BY F_ID"), {}},
                  QStringLiteral("frxMain"),
                  QStringLiteral("F_ID")}});
    QVERIFY(prepared);
    // S0002 has no detail rows, and neither the detail header nor the detail footer prints for it.
    const QStringList expected{
        QStringLiteral("S0001"),       QStringLiteral("配件："),      QStringLiteral("S0001-配件1"),
        QStringLiteral("数量 1"),      QStringLiteral("S0002"),       QStringLiteral("S0003"),
        QStringLiteral("配件："),      QStringLiteral("S0003-配件1"), QStringLiteral("S0003-配件2"),
        QStringLiteral("S0003-配件3"), QStringLiteral("数量 6")};
    QCOMPARE(pageTexts(*prepared).value(0), expected);
}

// A master band marked keepTogether must move to a new page together with its details when they do
// not fit below the previous row.
void TestReportEngine::keepsAMasterRowWithItsDetails() {
    TestDatabase t;
    fillItems(t.db, 2);
    {
        Transaction transaction(t.db);
        const qint64 second =
            t.db.scalar(QStringLiteral("SELECT F_ID FROM SETs WHERE F_code = 'S0002'")).toLongLong();
        for (int a = 0; a < 8; ++a)
            QVERIFY(t.db.execute(QStringLiteral("insert into t_SetREC(F_mainID, F_name) values(?, ?)"),
                                 {second, QStringLiteral("配件%1").arg(a)}));
        QVERIFY(transaction.commit());
    }
    using T = ReportBand::Type;
    ReportTemplate report;
    report.paperHeight = 120; // 100 mm of page
    // Master rows are 30 mm. S0001 has no parts and takes 30 of the 100 mm, which leaves 70. S0002
    // with its 8 parts of 6 mm needs 30 + 48 = 78 mm, so it has to start page 2.
    ReportBand master = band(T::MasterData, QStringLiteral("Items"), 30,
                             {text(QStringLiteral("c"), QStringLiteral("[frxMain.\"F_code\"]"), 0, 40)},
                             QStringLiteral("frxMain"));
    master.keepTogether = true;
    ReportBand detail = band(T::DetailData, QStringLiteral("Parts"), 6,
                             {text(QStringLiteral("p"), QStringLiteral("[frxDetail1.\"F_name\"]"), 10, 80)},
                             QStringLiteral("frxDetail1"));
    report.bands = {master, detail};
    // The same bindings serve both preparations below.
    const QList<ReportDataBinding> bindings{
        items(),
        {QStringLiteral("frxDetail1"),
         {QStringLiteral("SELECT * FROM t_SetREC WHERE F_mainID = ? ORDER BY F_ID"), {}},
         QStringLiteral("frxMain"),
         QStringLiteral("F_ID")}};
    auto prepared = prepare(t.db, report, bindings);
    QVERIFY(prepared);
    QList<QStringList> pages = pageTexts(*prepared);
    QCOMPARE(pages.size(), 2);
    // Page 2 starts with S0002 and holds it plus its 8 parts, 9 texts in all.
    QCOMPARE(pages[1].value(0), QStringLiteral("S0002"));
    QCOMPARE(pages[1].size(), 9);

    // Without keeping together the second row starts on the first page and its parts run over.
    report.bands[0].keepTogether = false;
    // Without the flag, S0002 sits at 30–60 mm on page 1 and the remaining 40 mm take 6 parts of 6
    // mm; the last 2 parts move to page 2.
    prepared = prepare(t.db, report, bindings);
    QVERIFY(prepared);
    pages = pageTexts(*prepared);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].value(1), QStringLiteral("S0002"));
}

// Prints labels three across, filling each row left to right before moving down.
void TestReportEngine::placesLabelsAcrossAndDownThePage() {
    TestDatabase t;
    fillItems(t.db, 50);
    using T = ReportBand::Type;
    ReportTemplate report;
    ReportBand label = band(T::MasterData, QStringLiteral("Label"), 37,
                            {text(QStringLiteral("c"), QStringLiteral("[frxMain.\"F_code\"]"), 0, 60)},
                            QStringLiteral("frxMain"));
    // Columns are 63 mm wide with a 0.5 mm gap, so their starts lie 63.5 mm apart: x = 10, 73.5
    // and 137 after the 10 mm left margin.
    label.columns = 3;
    label.columnWidth = 63;
    label.columnGap = 0.5;
    ReportObject qr;
    qr.kind = ReportObject::Kind::Barcode;
    qr.symbology = ReportObject::Symbology::QrCode;
    qr.text = QStringLiteral("[frxMain.\"F_code\"]");
    // The QR code's text is an expression too; the placed barcode carries the evaluated value as
    // its source.
    qr.rect = QRectF(40, 10, 20, 20);
    label.objects.append(qr);
    report.bands = {label};
    const auto prepared = prepare(t.db, report, {items()});
    QVERIFY(prepared);
    // 277 mm hold 7 rows of 37 mm: 21 labels a page.
    QCOMPARE(prepared->pageCount(), 3);
    // 50 labels at 21 a page leave 50 − 42 = 8 labels for page 3.
    QCOMPARE(pageTexts(*prepared)[0].size(), 21);
    QCOMPARE(pageTexts(*prepared)[2].size(), 8);
    // Each label yields a text and then a barcode, so primitive 2k is the text of label k + 1.
    // Index 2 is therefore label 2 in the second column, and index 6 is label 4, first column of
    // the second row, 37 mm lower.
    const PreparedReport::Page first = prepared->page(0);
    QCOMPARE(first[0].rect.topLeft(), QPointF(10, 10));
    QCOMPARE(first[2].rect.topLeft(), QPointF(10 + 63.5, 10));
    QCOMPARE(first[6].rect.topLeft(), QPointF(10, 10 + 37));
    QCOMPARE(first[1].kind, ReportPrimitive::Kind::Barcode);
    QCOMPARE(first[1].source, QStringLiteral("S0001"));
}

// startNewPage on the master band gives each of the four rows its own page.
void TestReportEngine::printsAPagePerMasterRow() {
    TestDatabase t;
    fillItems(t.db, 4);
    using T = ReportBand::Type;
    ReportTemplate report;
    ReportBand card =
        band(T::MasterData, QStringLiteral("Card"), 50,
             {text(QStringLiteral("c"),
                   QStringLiteral("[frxMain.\"F_name\"] [FORMAT(frxMain.\"F_price\", 'B')]"), 0, 80)},
             QStringLiteral("frxMain"));
    card.startNewPage = true;
    report.bands = {band(T::ReportTitle, QStringLiteral("T"), 10,
                         {text(QStringLiteral("t"), QStringLiteral("资产设备档案卡"), 0, 80)}),
                    card};
    const auto prepared = prepare(t.db, report, {items()});
    QVERIFY(prepared);
    const QList<QStringList> pages = pageTexts(*prepared);
    QCOMPARE(pages.size(), 4);
    // The title shares page 1 with the first card, so four rows make four pages, not five. 设备1
    // costs 10.5 and prints through pattern B as ￥10.50; 设备4 costs 42.
    QCOMPARE(pages[0], QStringList({QStringLiteral("资产设备档案卡"), QStringLiteral("设备1 ￥10.50")}));
    QCOMPARE(pages[3], QStringList({QStringLiteral("设备4 ￥42.00")}));
}

void TestReportEngine::growingTextPushesTheObjectsBelowIt() {
    TestDatabase t;
    {
        Transaction transaction(t.db);
        // The first name is 60 copies of one character, long enough to wrap in a 30 mm box; the
        // second name fits on one line.
        addItem(t.db, QStringLiteral("G1"), QString(60, QChar(0x8F66)), QStringLiteral("机修"), 1);
        addItem(t.db, QStringLiteral("G2"), QStringLiteral("短"), QStringLiteral("机修"), 1);
        QVERIFY(transaction.commit());
    }
    using T = ReportBand::Type;
    ReportObject memo = text(QStringLiteral("memo"), QStringLiteral("[frxMain.\"F_name\"]"), 0, 30);
    memo.wordWrap = true;
    memo.canGrow = true;
    ReportObject below = text(QStringLiteral("below"), QStringLiteral("[frxMain.\"F_code\"]"), 0, 30);
    // below starts at 6 mm, right under the memo's 6 mm height, so it must move down by exactly as
    // much as the memo grows.
    below.rect.moveTop(6);
    ReportTemplate report;
    report.bands = {
        band(T::MasterData, QStringLiteral("Rows"), 12, {memo, below}, QStringLiteral("frxMain"))};
    const auto prepared = prepare(t.db, report, {items()});
    QVERIFY(prepared);
    const PreparedReport::Page page = prepared->page(0);
    // Two rows with two objects each.
    QCOMPARE(page.size(), 4);
    QVERIFY(page[0].lines.size() > 3);
    // Joining the wrapped lines gives back the whole value, so wrapping loses no characters.
    QCOMPARE(page[0].lines.join(QString()), QString(60, QChar(0x8F66)));
    QVERIFY(page[0].rect.height() > 6);
    // below is pushed to the memo's new bottom instead of keeping its designed place.
    QCOMPARE(page[1].rect.top(), page[0].rect.bottom());
    // The next row starts below the grown band.
    QCOMPARE(page[2].rect.top(), page[1].rect.bottom());
    // The short second name does not grow, so its code keeps the designed 6 mm offset.
    QCOMPARE(page[3].rect.top(), page[2].rect.top() + 6);
}

void TestReportEngine::printsQuotesAndChineseTextToPdf() {
    TestDatabase t;
    {
        Transaction transaction(t.db);
        // The name mixes an apostrophe, double quotes and square brackets. The brackets come from
        // a field value and must print as they are instead of being read as an expression.
        addItem(t.db, QStringLiteral("Q1"), QStringLiteral("O'Neil \"数控\" 机床 [甲]"),
                QStringLiteral("机修"), 1);
        QVERIFY(transaction.commit());
    }
    ReportTemplate report;
    report.bands = {band(ReportBand::Type::MasterData, QStringLiteral("Rows"), 8,
                         {text(QStringLiteral("n"), QStringLiteral("名称：[frxMain.\"F_name\"]"), 0, 150)},
                         QStringLiteral("frxMain"))};
    const auto prepared = prepare(t.db, report, {items()});
    QVERIFY(prepared);
    QCOMPARE(pageTexts(*prepared)[0], QStringList{QStringLiteral("名称：O'Neil \"数控\" 机床 [甲]")});
    const QString pdf = t.dir.filePath(QStringLiteral("out.pdf"));
    ReportPdfWriter writer;
    QVERIFY2(writer.write(*prepared, pdf), qPrintable(writer.errorText()));
    // With - as the output file, pdftotext prints the text to stdout. NFKC turns the full-width
    // colon of 名称： into ':', and removing all whitespace drops the spacing and line breaks
    // pdftotext adds around the text.
    const QString extracted = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                  .normalized(QString::NormalizationForm_KC)
                                  .remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(extracted, QStringLiteral("名称:O'Neil\"数控\"机床[甲]"));
    // An existing file is kept unless replacing was asked for.
    QVERIFY(!writer.write(*prepared, pdf));
    QVERIFY(writer.write(*prepared, pdf, SafeFileTarget::Existing::Replace));
}

// Each row pairs a fault index, which the switch in the test acts on, with a piece of the message
// setTemplate must give.
void TestReportEngine::refusesBadStructureWithAClearMessage_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    // The full message names the template title, the band and the object that hold the bad
    // expression.
    QTest::newRow("expression")
        << 0 << QStringLiteral("报表模板“坏”的报表带“Rows”中的对象“c”：表达式“frxMain.\"F_code\" +”有误");
    QTest::newRow("bracket") << 1 << QStringLiteral("“[”没有对应的“]”");
    // The text writes shell in lower case; the message gives the name as SHELL.
    QTest::newRow("function") << 2 << QStringLiteral("未知的函数“SHELL”");
    QTest::newRow("detail parent") << 3 << QStringLiteral("明细数据带的上级“Nowhere”不是数据带");
    QTest::newRow("group condition") << 4 << QStringLiteral("分组没有条件");
    QTest::newRow("no dataset") << 5 << QStringLiteral("数据带没有指定数据集");
}

void TestReportEngine::refusesBadStructureWithAClearMessage() {
    QFETCH(int, fault);
    QFETCH(QString, message);
    TestDatabase t;
    using T = ReportBand::Type;
    ReportTemplate report;
    report.title = QStringLiteral("坏");
    report.bands = {band(T::MasterData, QStringLiteral("Rows"), 7,
                         {text(QStringLiteral("c"), QStringLiteral("[Line]"), 0, 40)},
                         QStringLiteral("frxMain"))};
    // Each case spoils the otherwise valid one-band template in exactly one way.
    switch (fault) {
    case 0:
        report.bands[0].objects[0].text = QStringLiteral("[frxMain.\"F_code\" +]");
        break;
    case 1:
        report.bands[0].objects[0].text = QStringLiteral("合计 [SUM(frxMain.\"F_price\")");
        break;
    case 2:
        report.bands[0].objects[0].text = QStringLiteral("[shell('rm')]");
        break;
    case 3: {
        ReportBand detail = band(T::DetailData, QStringLiteral("D"), 5, {}, QStringLiteral("frxDetail1"));
        detail.parent = QStringLiteral("Nowhere");
        report.bands.append(detail);
        break;
    }
    case 4:
        // A group header with no condition, placed before the data band.
        report.bands.prepend(band(T::GroupHeader, QStringLiteral("G"), 5, {}));
        break;
    case 5:
        report.bands[0].dataSet.clear();
        break;
    }
    ReportEngine engine(t.db);
    QVERIFY(!engine.setTemplate(report));
    QVERIFY2(engine.errorText().contains(message), qPrintable(engine.errorText()));
    // prepare also fails once setTemplate has refused the template.
    QVERIFY(!engine.prepare());
}

void TestReportEngine::unboundDatasetIsAnError() {
    TestDatabase t;
    ReportTemplate report;
    report.bands = {band(ReportBand::Type::MasterData, QStringLiteral("Rows"), 7,
                         {text(QStringLiteral("c"), QStringLiteral("[Line]"), 0, 40)},
                         QStringLiteral("frxDM"))};
    ReportEngine engine(t.db);
    // setTemplate accepts a dataset name that no binding supplies; the missing binding is found
    // only by prepare.
    QVERIFY(engine.setTemplate(report));
    QVERIFY(!engine.prepare());
    QCOMPARE(engine.errorText(), QStringLiteral("报表使用的数据集“frxDM”没有绑定数据。"));
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
