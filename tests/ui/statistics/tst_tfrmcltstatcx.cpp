/*
 * Drives the summary window through a fixed clock and a fresh database seeded by a local Fixture,
 * then reads back its result set, grid, pie chart and printed report. Each test builds a Fixture
 * first, inserts items with addItem and only then constructs the window, which reads the clock for
 * its default date range. Groupings are picked through chooseGrouping, and date edits are changed
 * directly, so the checks catch recounts that happen on their own. Printing is observed by
 * swapping in a showPreview callback, which receives the prepared ReportPreview instead of the
 * window opening it.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "report/PieChartView.h"
#include "report/PreparedReport.h"
#include "report/ReportPreview.h"
#include "statistics/TfrmCltStatCx.h"
#include "support/ProgramFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The summary window as the operator uses it: nothing counted at open, a grouping clicked, dates
// changed, the list with its totals and the pie beside it, and the report that prints both.
class TestTfrmCltStatCx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsByTheChosenGrouping();
    void emptyRangeClearsListAndChart();
    void manyGroupsShowTheLargestSlices();
    void reportPrintsTheChartAndTheGroups();
    // Writes screenshots only when an output directory is given in the environment; otherwise it
    // is skipped.
    void grabPictures();
};

namespace {

struct Fixture {
    Fixture() {
        QVERIFY(f.isValid());
        // Fixing the clock makes the window's default range 2026-03-01 to 2026-03-20, the first of
        // the clock's month through its day.
        f.data.clock().fix(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    }
    // Inserts one item row whose code doubles as its name, with a unique id from next; an empty
    // begin gives an item with no date, and retired sets F_useFlag to 1.
    void addItem(const QString& code, const QString& dept, const QString& begin, double value,
                 bool retired = false) {
        QVERIFY2(f.data.db().execute(
                     u"insert into SETs (F_mainID, F_code, F_name, F_useDept, F_beginDate, "
                     "F_OriginValue, F_SZ1, F_totalprice, F_useFlag) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     {++next, code, code, dept, begin, value, 1.0, value + 1, retired ? 1 : 0}),
                 qPrintable(f.data.db().lastError()));
    }
    // Totals the slice values, so a test can check that folding groups into one slice loses
    // nothing.
    static double sum(const QList<PieSlices::Slice>& slices) {
        double total = 0;
        for (const PieSlices::Slice& s : slices)
            total += s.value;
        return total;
    }

    ProgramFixture f;
    qint64 next = 0;
};

} // namespace

void TestTfrmCltStatCx::countsByTheChosenGrouping() {
    Fixture x;
    x.addItem(u"S1"_s, u"生产部"_s, u"2026-03-02"_s, 100);
    x.addItem(u"S2"_s, u"生产部"_s, u"2026-03-05"_s, 200);
    x.addItem(u"S3"_s, u"维修部"_s, u"2026-03-06"_s, 50);
    x.addItem(u"S4"_s, u"维修部"_s, u"2026-03-07"_s, 70, true);
    x.addItem(u"S5"_s, u"维修部"_s, QString(), 90);
    TfrmCltStatCx w(x.f.data);
    QCOMPARE(w.result().rowCount(), 0);
    QCOMPARE(w.chart()->title(), u"设备数据分析图"_s);
    QCOMPARE(w.pages()->currentIndex(), 1);
    QCOMPARE(w.fromDate()->date(), QDate(2026, 3, 1));
    QCOMPARE(w.toDate()->date(), QDate(2026, 3, 20));

    // Grouping 1 is by department: S4 is retired and S5 has no date, so only three items count,
    // two and one.
    w.chooseGrouping(1);
    QCOMPARE(w.grid()->column(0).caption, u"使用部门"_s);
    QCOMPARE(w.result().rowCount(), 2);
    QCOMPARE(w.result().value(0, u"F_name"_s).toString(), u"生产部"_s);
    QCOMPARE(w.result().value(0, u"F_num"_s).toInt(), 2);
    QCOMPARE(w.result().value(1, u"F_num"_s).toInt(), 1);
    QCOMPARE(w.grid()->footerText(0), u"合  计"_s);
    QCOMPARE(w.grid()->footerText(1).toDouble(), 3.0);
    QCOMPARE(w.chart()->title(), u"使用部门/设备数据分析图"_s);
    const QList<PieSlices::Slice> pie = w.chart()->slices();
    QCOMPARE(pie.size(), 2);
    QCOMPARE(pie.first().value, 2.0);

    // A changed date counts again at once; with both dates unticked the item without one counts too.
    w.includeRetired()->setChecked(true);
    // From 2026-03-06 only S3 and the now included retired S4 remain, both in the same department,
    // hence one row of 2.
    w.fromDate()->dateEdit()->setDate(QDate(2026, 3, 6));
    QCOMPARE(w.result().rowCount(), 1);
    QCOMPARE(w.result().value(0, u"F_num"_s).toInt(), 2);
    w.fromDate()->setChecked(false);
    w.toDate()->setChecked(false);
    // With no date bounds S5 counts too, raising that department to S3, S4 and S5.
    QCOMPARE(w.result().value(1, u"F_num"_s).toInt(), 3);
}

void TestTfrmCltStatCx::emptyRangeClearsListAndChart() {
    Fixture x;
    x.addItem(u"S1"_s, u"生产部"_s, u"2026-03-02"_s, 100);
    TfrmCltStatCx w(x.f.data);
    // query with no grouping chosen uses the grouping whose title prefix is asserted below.
    w.query();
    QCOMPARE(w.result().rowCount(), 1);
    QCOMPARE(w.chart()->title(), u"设备类型/设备数据分析图"_s);
    w.fromDate()->dateEdit()->setDate(QDate(2026, 3, 10));
    QCOMPARE(w.result().rowCount(), 0);
    QCOMPARE(w.grid()->rowCount(), 0);
    QVERIFY(w.chart()->slices().isEmpty());
    // An empty result also drops the grouping prefix from the title and shows no message.
    QCOMPARE(w.chart()->title(), u"设备数据分析图"_s);
    QVERIFY(x.f.messages.texts().isEmpty());
}

void TestTfrmCltStatCx::manyGroupsShowTheLargestSlices() {
    Fixture x;
    // Department d gets d + 1 items, so the 20 groups hold 1 + 2 + ... + 20 = 210 items.
    for (int d = 0; d < 20; ++d) {
        for (int i = 0; i <= d; ++i)
            x.addItem(u"S%1-%2"_s.arg(d).arg(i), u"部门%1"_s.arg(d, 2, 10, QLatin1Char('0')), u"2026-03-02"_s,
                      1);
    }
    TfrmCltStatCx w(x.f.data);
    w.chooseGrouping(1);
    QCOMPARE(w.result().rowCount(), 20);
    const QList<PieSlices::Slice> pie = w.chart()->slices();
    // The 15 largest groups keep their own slice and the remaining five fold into one, giving 16
    // slices.
    QCOMPARE(pie.size(), TfrmCltStatCx::MaxSlices + 1);
    QCOMPARE(pie.first().label, u"部门19"_s);
    QCOMPARE(pie.last().label, u"其他"_s);
    // Groups 0-4 hold 1 + 2 + 3 + 4 + 5 items.
    QCOMPARE(pie.last().value, 15.0);
    QCOMPARE(Fixture::sum(pie), 210.0);
}

// The report draws the window's pie (the same slices) above the groups with their sums, headed by the
// chart's title and the grouping; its PDF reads so. Nothing prints before a result.
void TestTfrmCltStatCx::reportPrintsTheChartAndTheGroups() {
    Fixture x;
    for (int d = 0; d < 18; ++d) {
        for (int i = 0; i <= d; ++i)
            x.addItem(u"S%1-%2"_s.arg(d).arg(i), u"班组%1"_s.arg(d, 2, 10, QLatin1Char('0')), u"2026-03-02"_s,
                      10);
    }
    TfrmCltStatCx w(x.f.data);
    int shown = 0;
    QList<PieSlices::Slice> printedSlices;
    QString text;
    // Collects the chart primitive's labels and values from the first page, then turns the PDF
    // back into text; NFKC folding and removing spaces let table columns be matched as one run.
    w.showPreview = [&](ReportPreview& preview) {
        ++shown;
        for (const ReportPrimitive& item : preview.report().page(0)) {
            if (item.kind != ReportPrimitive::Kind::Chart)
                continue;
            for (qsizetype i = 0; i < item.lines.size(); ++i)
                printedSlices.append({item.lines.at(i), item.values.value(i)});
        }
        const QString pdf = x.f.dir.filePath(u"summary.pdf"_s);
        QVERIFY(preview.writePdf(pdf));
        QProcess process;
        process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        process.waitForFinished(60000);
        text = QString::fromUtf8(process.readAllStandardOutput())
                   .normalized(QString::NormalizationForm_KC)
                   .remove(u' ');
    };
    w.printChart();
    // With no result yet, printChart opens no preview.
    QCOMPARE(shown, 0);

    w.chooseGrouping(1);
    w.printChart();
    QCOMPARE(shown, 1);
    QCOMPARE(printedSlices, w.chart()->slices());
    QCOMPARE(printedSlices.size(), 16);
    QVERIFY2(text.contains(u"/设备数据分析图"_s), qPrintable(text));
    // The legend of the pie, then every group listed with its count, and the total.
    QVERIFY(text.contains(u"班组1718(10.5%)"_s));
    // Groups 0 to 2 fold into the last slice: 1 + 2 + 3 = 6 items, 6 / 171 = 3.5%.
    QVERIFY(text.contains(u"其他6(3.5%)"_s));
    for (int d = 0; d < 18; ++d)
        QVERIFY(text.contains(u"班组%1"_s.arg(d, 2, 10, QLatin1Char('0'))));
    QVERIFY(text.contains(u"合计171"_s));

    // The chart page's 打印 prints the same report.
    w.pages()->setCurrentIndex(0);
    w.printShownPage();
    QCOMPARE(shown, 2);
}

void TestTfrmCltStatCx::grabPictures() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    Fixture x;
    const QStringList depts{u"生产部"_s, u"维修部"_s, u"仓储部"_s, u"质检部"_s, u"行政部"_s};
    for (int i = 0; i < 40; ++i)
        x.addItem(u"S%1"_s.arg(i), depts.at((i * i) % 5),
                  u"2026-03-%1"_s.arg(1 + i % 19, 2, 10, QLatin1Char('0')), 1000 + 37 * i);
    TfrmCltStatCx w(x.f.data);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.chooseGrouping(1);
    QVERIFY(w.grab().save(out + u"/summary-list.png"_s));
    w.pages()->setCurrentIndex(0);
    QVERIFY(w.grab().save(out + u"/summary-chart.png"_s));
    // Shown here rather than left to the window, so the preview can be sized and grabbed before
    // printChart returns.
    w.showPreview = [&](ReportPreview& preview) {
        preview.resize(900, 1000);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(preview.grab().save(out + u"/summary-report.png"_s));
    };
    w.printChart();
}

QTEST_MAIN(TestTfrmCltStatCx)
#include "tst_tfrmcltstatcx.moc"
