/*
 * Runs the equipment reports end to end against a test database that is filled once with demo
 * items, then checks what the reports print. Rows and totals are read back from a PDF through
 * pdftotext, QR codes are read back from a rendered page through zbarimg, and other checks look at
 * the text primitives of prepared pages. Each printing test goes through print(), which loads a
 * template by the report's catalogue name, binds the equipment list statement and the current item
 * id, and prepares the pages. Expected values come from the same list statement queried directly,
 * so the report is compared with the database rather than with fixed numbers.
 */
#include "app/DateText.h"
#include "demo/DemoData.h"
#include "equipment/EquipmentQuery.h"
#include "report/EquipmentReports.h"
#include "report/ReportCatalogue.h"
#include "report/ReportDataCursor.h"
#include "report/ReportExpressionCheck.h"
#include "report/ReportJob.h"
#include "report/ReportPagePainter.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportTemplateReader.h"
#include "support/TestDatabase.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// The equipment reports printed from a list: the department report of a filtered list, labels with
// QR codes, a form of the current item, templates put back from the program when missing, and the
// fields the designer lists for each report's datasets.
class TestEquipmentReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void departmentReportPrintsTheFilteredListByDepartment();
    void labelSheetHoldsTwentyFourLabelsWithReadableQrCodes();
    void formPrintsOnlyTheCurrentItem();
    void missingTemplateIsPutBackAndADesignedOneKept();
    void namedTextObjectsAreFilledOrIgnored();
    void shippedTemplatesReadOnlyTheFieldsBound();

private:
    // Shared database used by every test except the template-install one; initTestCase creates and
    // fills it, so the other slots rely on running after it.
    std::unique_ptr<TestDatabase> m_t;
};

namespace {

// Number of demo items put in the database; the department test uses it as the bound that a
// filtered list must stay under.
constexpr int Items = 60;

// Returns the tool's standard output decoded as UTF-8, or an empty string when the tool cannot
// start, runs over 60 seconds or exits non-zero, so a failed tool shows up as an empty result that
// the later comparisons reject.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Value formats handed to every ReportJob here; the department test also uses them to format the
// expected total the same way the report does.
ReportValueFormat formats() {
    return ReportValueFormat(QStringLiteral("0.##"), QStringLiteral("￥,0.00"), QStringLiteral("0.00"));
}

// Loads the report's template under its catalogue name, binds the list statement and current item
// id through EquipmentReports::bind, and prepares the pages; returns null with the job's error
// logged when loading or preparing fails, which callers turn into a QVERIFY failure.
std::unique_ptr<PreparedReport> print(TestDatabase& t, const QString& report, const SqlStatement& list,
                                      qint64 current) {
    ReportJob job(t.services, t.folder, formats());
    if (!job.load(EquipmentReports::find(report)->name)) {
        qWarning() << job.errorText();
        return nullptr;
    }
    EquipmentReports::bind(job, *EquipmentReports::find(report), list, current);
    auto prepared = job.prepare();
    if (!prepared)
        qWarning() << job.errorText();
    return prepared;
}

// Collects the first column of every row as text, in the order the statement returns them; no rows
// give an empty list.
QStringList column(Database& db, const SqlStatement& statement) {
    QStringList values;
    QSqlQuery q = db.run(statement.text, statement.params);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

// A fill failure stops the whole test case with the demo's own error text.
void TestEquipmentReports::initTestCase() {
    m_t = std::make_unique<TestDatabase>();
    QVERIFY(m_t->isValid());
    DemoData demo(m_t->db);
    QVERIFY2(demo.fill(Items), qPrintable(demo.lastError()));
}

void TestEquipmentReports::departmentReportPrintsTheFilteredListByDepartment() {
    TestDatabase& t = *m_t;
    // The list filtered by a status value: the report prints those items only, by department.
    EquipmentFilter filter;
    // Filters by the status of the item with the lowest code, so at least that item always
    // matches.
    filter.listValue = t.db.scalar(QStringLiteral("SELECT F_useStatus FROM SETs ORDER BY F_code")).toString();
    const SqlStatement list = EquipmentQuery::statement(filter);
    // Expected order of the printed rows: by department, then code, with the id as the last
    // tie-break.
    const SqlStatement byDept = EquipmentQuery::ordered(list, QStringLiteral("F_useDept, F_code, F_ID"));
    const QStringList codes =
        column(t.db, {QStringLiteral("SELECT F_code FROM (%1) l").arg(byDept.text), byDept.params});
    // More than three items and fewer than all, so the filter must actually narrow the list and a
    // report that ignored it would not pass.
    QVERIFY(codes.size() > 3 && codes.size() < Items);

    // The unordered list is passed, so the department order checked below has to come from the
    // report itself.
    const auto prepared = print(t, QStringLiteral("设备部门统计表"), list, 0);
    QVERIFY(prepared);
    const QString pdf = t.dir.filePath(QStringLiteral("dept.pdf"));
    ReportPdfWriter writer;
    QVERIFY2(writer.write(*prepared, pdf), qPrintable(writer.errorText()));
    // Layout mode keeps each printed row on one text line; NFKC folds full-width characters into
    // their plain forms, so a full-width colon in the PDF still matches ':' below.
    const QStringList lines =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .normalized(QString::NormalizationForm_KC)
            .split(QLatin1Char('\n'));
    // Every printed row, in order: its number comes right after the row's sequence number.
    QStringList printed;
    QStringList subtotals;
    QString total;
    const QRegularExpression row(QStringLiteral("^\\s*\\d+\\s+(\\S+)"));
    for (const QString& line : lines) {
        // Subtotal and total lines are matched with all whitespace removed, since layout mode pads
        // them; e.g. "小计: 5 台" becomes "小计:5台", and the count 5 is cut out between ':' and "台".
        const QString compact = QString(line).remove(QRegularExpression(QStringLiteral("\\s")));
        if (compact.startsWith(QStringLiteral("小计:")))
            subtotals << compact.section(QLatin1Char(':'), 1).section(QStringLiteral("台"), 0, 0);
        else if (compact.startsWith(QStringLiteral("合计:")))
            total = compact;
        else if (const auto m = row.match(line); m.hasMatch() && codes.contains(m.captured(1)))
            printed << m.captured(1);
    }
    QCOMPARE(printed, codes);
    // Expected subtotals: one count per department in department order, compared as text with the
    // numbers cut from the PDF.
    const QStringList counts = column(
        t.db,
        {QStringLiteral("SELECT count(*) FROM (%1) l GROUP BY F_useDept ORDER BY F_useDept").arg(list.text),
         list.params});
    QCOMPARE(subtotals, counts);
    const double value =
        t.db.scalar(QStringLiteral("SELECT sum(F_OriginValue) FROM (%1) l").arg(list.text), list.params)
            .toDouble();
    // The total must give the item count before the unit and end with the summed original value in
    // format "B", normalised the same way as the PDF text.
    QVERIFY2(total.startsWith(QStringLiteral("合计:%1台").arg(codes.size())), qPrintable(total));
    QVERIFY2(
        total.endsWith(formats().text(value, QStringLiteral("B")).normalized(QString::NormalizationForm_KC)),
        qPrintable(total));
}

void TestEquipmentReports::labelSheetHoldsTwentyFourLabelsWithReadableQrCodes() {
    TestDatabase& t = *m_t;
    const SqlStatement list = EquipmentQuery::statement(EquipmentFilter{});
    const auto prepared = print(t, QStringLiteral("frSetBq"), list, 0);
    QVERIFY(prepared);
    // Size of the unfiltered list, taken from the list's counting statement.
    const int listed =
        t.db.scalar(EquipmentQuery::counting(list).text, EquipmentQuery::counting(list).params).toInt();
    // Twenty-four labels per page, rounded up: e.g. 50 items give (50 + 23) / 24 = 3 pages.
    QCOMPARE(prepared->pageCount(), (listed + 23) / 24);
    int qrCodes = 0;
    for (int p = 0; p < prepared->pageCount(); ++p) {
        int onPage = 0;
        for (const ReportPrimitive& item : prepared->page(p))
            onPage += item.kind == ReportPrimitive::Kind::Barcode ? 1 : 0;
        // Every page but the last holds 24 barcodes, and the last holds the remainder, which in
        // the example is 50 − 24 × 2 = 2.
        QCOMPARE(onPage, p + 1 < prepared->pageCount() ? 24 : listed - 24 * p);
        qrCodes += onPage;
    }
    QCOMPARE(qrCodes, listed);

    // The first page as a 300 dpi picture: each label's QR code reads back as its item's number.
    constexpr double dotsPerMm = 300 / 25.4;
    QImage image(qRound(210 * dotsPerMm), qRound(297 * dotsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is kept in its own scope so that it finishes painting before the image is
        // cut up below.
        QPainter painter(&image);
        ReportPagePainter::paint(painter, prepared->page(0), prepared->pageCount(), dotsPerMm);
    }
    QStringList files;
    QStringList numbers;
    for (const ReportPrimitive& item : prepared->page(0)) {
        if (item.kind != ReportPrimitive::Kind::Barcode)
            continue;
        // Each code's rectangle in mm is grown by 2 mm on every side so the crop keeps white
        // around the code, then scaled to pixels.
        const QRectF mm = item.rect.adjusted(-2, -2, 2, 2);
        const QRect pixels(qRound(mm.x() * dotsPerMm), qRound(mm.y() * dotsPerMm),
                           qRound(mm.width() * dotsPerMm), qRound(mm.height() * dotsPerMm));
        files << t.dir.filePath(QStringLiteral("qr%1.png").arg(files.size()));
        QVERIFY(image.copy(pixels).save(files.last()));
        numbers << item.source;
    }
    // zbarimg reads the files in the order given, and --raw prints only each payload, one per
    // line, so the decoded list lines up with numbers.
    const QStringList decoded = run(QStringLiteral("zbarimg"),
                                    QStringList{QStringLiteral("--quiet"), QStringLiteral("--raw")} + files)
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(decoded, numbers);
    // The first page must hold the first 24 items by code and id, so the labels follow code order.
    const SqlStatement ordered = EquipmentQuery::ordered(list, QStringLiteral("F_code, F_ID"));
    QCOMPARE(numbers,
             column(t.db, {QStringLiteral("SELECT F_code FROM (%1) l").arg(ordered.text), ordered.params})
                 .mid(0, 24));
}

void TestEquipmentReports::formPrintsOnlyTheCurrentItem() {
    TestDatabase& t = *m_t;
    // The item with the highest code, as id, code and name; initTestCase filled items, so the
    // first row exists.
    const QVariantList item = [&] {
        QSqlQuery q = t.db.run(QStringLiteral("SELECT F_ID, F_code, F_name FROM SETs ORDER BY F_code DESC"));
        q.next();
        return QVariantList{q.value(0), q.value(1), q.value(2)};
    }();
    // Only the item's id is passed as current, while the list is the full unfiltered one, so
    // another item appearing on the form would show the current id was ignored.
    const auto prepared = print(t, QStringLiteral("设备维修单"), EquipmentQuery::statement(EquipmentFilter{}),
                                item[0].toLongLong());
    QVERIFY(prepared);
    QStringList texts;
    for (const ReportPrimitive& p : prepared->page(0))
        texts << p.lines;
    // The title and the item's code and name must each be a whole text line on the first page.
    QVERIFY(texts.contains(QStringLiteral("设备维修单")));
    QVERIFY(texts.contains(item[1].toString()));
    QVERIFY(texts.contains(item[2].toString()));
    // Its repairs follow it: the dates of every repair record of the item, and no others.
    QStringList expected;
    // Both date columns of every repair record of the item; empty or null dates are left out, and
    // the form must print nothing for them.
    QSqlQuery repairs =
        t.db.run(QStringLiteral("SELECT F_WXdate, F_XFdate FROM T_WXmain WHERE F_setID = ?"), {item[0]});
    while (repairs.next()) {
        for (int i = 0; i < 2; ++i) {
            if (!DateText::display(repairs.value(i)).isEmpty())
                expected << DateText::display(repairs.value(i));
        }
    }
    QStringList dates;
    // Every line in the pages that is a whole yyyy-MM-dd date is gathered, so any other date
    // printed on the form would also break the comparison.
    const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (int p = 0; p < prepared->pageCount(); ++p) {
        for (const ReportPrimitive& x : prepared->page(p))
            dates << x.lines.filter(date);
    }
    // Sorting both lists makes the print order irrelevant, but every date and its number of
    // occurrences must still match.
    expected.sort();
    dates.sort();
    QCOMPARE(dates, expected);
}

void TestEquipmentReports::missingTemplateIsPutBackAndADesignedOneKept() {
    // Uses its own database and catalogue folder, because it deletes and overwrites a template
    // that the shared folder's tests load.
    TestDatabase t;
    const ReportCatalogue catalogue(t.folder);
    const QString path = catalogue.path(QStringLiteral("frSetCard"));
    QFile::remove(path);
    // installMissing puts back templates absent from the folder, and the result must be byte for
    // byte the program's resource.
    QVERIFY(catalogue.installMissing());
    QVERIFY(QFileInfo::exists(path));
    QFile resource(ReportCatalogue::resourcePath(QStringLiteral("frSetCard")));
    QVERIFY(resource.open(QIODevice::ReadOnly));
    QFile installed(path);
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), resource.readAll());
    installed.close();

    // A template the user changed stays as it is.
    QVERIFY(installed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A minimal readable template with its own title stands in for a designed one: installMissing
    // must leave it alone, and load must read that title.
    installed.write("<report version=\"1\" title=\"我的卡片\"/>");
    installed.close();
    QVERIFY(catalogue.installMissing());
    ReportJob job(t.services, t.folder, formats());
    QVERIFY(job.load(QStringLiteral("frSetCard")));
    QCOMPARE(job.reportTemplate().title, QStringLiteral("我的卡片"));

    // One that cannot be read is refused with its message, not replaced.
    QVERIFY(installed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A version the reader cannot read makes load fail, with an error text that names the template
    // file.
    installed.write("<report version=\"9\"/>");
    installed.close();
    QVERIFY(!job.load(QStringLiteral("frSetCard")));
    QVERIFY2(job.errorText().contains(QStringLiteral("frSetCard.trt")), qPrintable(job.errorText()));
}

void TestEquipmentReports::namedTextObjectsAreFilledOrIgnored() {
    TestDatabase& t = *m_t;
    ReportJob job(t.services, t.folder, formats());
    QVERIFY(job.load(QStringLiteral("frSetWXman1")));
    // The bracketed text must print exactly as given, brackets included.
    job.setText(QStringLiteral("MemoDate"), QStringLiteral("统计日期：自 启用系统 至 [记帐最后一天]"));
    // Text under the name Memo9: the checks below require that prepare still succeeds and that
    // this text appears nowhere.
    job.setText(QStringLiteral("Memo9"), QStringLiteral("无处可放"));
    job.bind({QStringLiteral("frxDM"), {QStringLiteral("SELECT * FROM T_WXmain ORDER BY F_ID"), {}}, {}, {}});
    const auto prepared = job.prepare();
    QVERIFY2(prepared, qPrintable(job.errorText()));
    QStringList texts;
    for (const ReportPrimitive& p : prepared->page(0))
        texts << p.lines;
    QVERIFY(texts.contains(QStringLiteral("统计日期：自 启用系统 至 [记帐最后一天]")));
    // The texts are joined into one string so the text is caught even if it were split across
    // lines or objects.
    QVERIFY(!texts.join(QString()).contains(QStringLiteral("无处可放")));
}

void TestEquipmentReports::shippedTemplatesReadOnlyTheFieldsBound() {
    TestDatabase& t = *m_t;
    const ReportCatalogue catalogue(t.folder);
    const SqlStatement list = EquipmentQuery::statement(EquipmentFilter{});
    // For each report, the field names of every dataset it binds are gathered and the shipped
    // template's expressions are checked against them; a template naming an unselected field fails
    // with its report, band and object.
    for (const EquipmentReports::Report& report : EquipmentReports::reports()) {
        // The designer lists the datasets' fields without reading their rows, details included.
        QHash<QString, QStringList> fields;
        // With current id 0 and false as the last argument, the bindings are only used to read
        // field names; fields() must succeed for each one and list F_ID in any letter case.
        for (const ReportDataBinding& binding : EquipmentReports::bindings(report, list, 0, false)) {
            QStringList names;
            QString error;
            QVERIFY2(ReportDataCursor::fields(t.db, binding, &names, &error), qPrintable(error));
            QVERIFY(names.contains(QStringLiteral("F_ID"), Qt::CaseInsensitive));
            fields.insert(binding.name, names);
        }
        // ensure writes the template from the resources when the folder lacks it, so readFile
        // below always has a file to read.
        QVERIFY(catalogue.ensure(report.name));
        const std::optional<ReportTemplate> shipped =
            ReportTemplateReader().readFile(catalogue.path(report.name));
        QVERIFY(shipped);
        for (const ReportExpressionCheck::Fault& fault : ReportExpressionCheck(fields).check(*shipped))
            QFAIL(qPrintable(QStringLiteral("%1: band %2, object %3: %4")
                                 .arg(report.name)
                                 .arg(fault.band)
                                 .arg(fault.object)
                                 .arg(fault.text)));
    }
}

QTEST_MAIN(TestEquipmentReports)
#include "tst_equipmentreports.moc"
