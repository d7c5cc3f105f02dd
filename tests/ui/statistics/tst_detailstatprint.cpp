/*
 * Checks printing from the detail statistics windows by capturing each preview, writing it to PDF
 * and searching the text pdftotext extracts. The fixture fixes the clock, signs in as admin and
 * inserts one item with one repair, maintenance, change and accident record, plus one part
 * receipt, so every report has a known result. printed() swaps the window's showPreview for the
 * capture and clears it afterwards. Each query must finish loading before the window prints.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "report/PreparedReport.h"
#include "report/ReportPreview.h"
#include "statistics/DetailStatWindow.h"
#include "support/ProgramFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = DetailStatKind::Id;

// The detail statistics windows' 打印 through their report templates, read back from the PDF the preview
// writes: the rows of the result, the parts of each record on the detail forms, the date range of the
// kind's date filter, and the movements of a repair as they are listed.
class TestDetailStatPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyReportPrintsTheResult_data();
    void everyReportPrintsTheResult();
    void dateRangeFallsBackToTheOpenEnds();
    void repairUseIsListedNegativeInRed();
    void designBindsTheRowsOfTheFilters();
};

namespace {

struct Fixture {
    Fixture() {
        // The inserts run in a lambda that is called at once. A failed QVERIFY returns from that
        // lambda, which skips the remaining inserts.
        [&] {
            QVERIFY(f.isValid());
            f.data.clock().fix(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
            f.loadSettings();
            f.signIn(u"admin"_s);
            exec(u"insert into SETs (F_mainID, F_code, F_name, F_useFlag) values (1, 'S1', '磨床', 0)"_s);
            exec(u"insert into t_goods (F_code, F_name, F_type, F_unit, F_price1, F_price2, F_amount) values "
                 "('P1', '轴承', '电气', '个', 8, 6, 5)"_s);
            // A repair on 5 March that used 3 bearings, and 8 bearings received on 2 March.
            exec(u"insert into T_WXmain (F_mainID, F_setID, F_SETcode, F_SETname, F_WXdate, F_XFdate, "
                 "F_WXprice) values (11, 1, 'S1', '磨床维修', '2026-03-05', '1900-08-14', 100)"_s);
            exec(u"insert into T_WXdetail (F_mainID, F_PJcode, F_PJname, F_amount, F_price, F_totalprice) "
                 "values (11, 'P1', '轴承甲', 3, 6, 18)"_s);
            exec(u"insert into T_BYmain (F_mainID, F_setID, F_SETcode, F_SETname, F_BYdate) values "
                 "(21, 1, 'S1', '磨床保养', '2026-03-06')"_s);
            exec(u"insert into T_BYdetail (F_mainID, F_PJcode, F_PJname, F_amount, F_price, F_totalprice) "
                 "values (21, 'P1', '轴承乙', 1, 6, 6)"_s);
            exec(u"insert into T_BGrec (F_setID, F_SETcode, F_SETname, F_STdate, F_PZdate) values "
                 "(1, 'S1', '磨床变更', '2026-03-07', '1900-08-14')"_s);
            exec(u"insert into T_SGrec (F_SETid, F_SETcode, F_SETname, F_SGdate) values "
                 "(1, 'S1', '磨床事故', '2026-03-08')"_s);
            exec(u"insert into t_GoodJTHrec (F_GoodCode, F_editDate, F_amount, F_price2, F_OperFlag) values "
                 "('P1', '2026-03-02', 8, 6, 1)"_s);
        }();
    }
    // Records a test failure with the database's error text when a statement does not run.
    void exec(const QString& sql) { QVERIFY2(f.data.db().execute(sql), qPrintable(f.data.db().lastError())); }
    void query(DetailStatWindow& w) {
        w.query();
        QVERIFY(w.waitUntilLoaded());
    }

    ProgramFixture f;
};

// Unlike a layout extraction, this drops every space, so texts split by column gaps still match,
// such as 合计:1条.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(u"pdftotext"_s, {pdf, u"-"_s});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .remove(QLatin1Char(' '));
}

// Prints the window's report and returns the text of its PDF; empty when nothing was shown.
QString printed(DetailStatWindow& w, int report, const QString& pdf) {
    QString text;
    // The lambda captures text by reference and is cleared before returning, so no later preview
    // writes into the local.
    w.showPreview = [&](ReportPreview& preview) {
        if (preview.writePdf(pdf))
            text = pdfText(pdf);
    };
    w.print(report);
    w.showPreview = nullptr;
    return text;
}

} // namespace

void TestDetailStatPrint::everyReportPrintsTheResult_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("report");
    // What the report prints of the fixture's rows.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("dateRange");
    // Each row is named by the report's template and carries the kind, the print index within that
    // kind, the expected texts, and whether the date-range line must appear.
    const auto row = [](Kind kind, int report, const QStringList& expected, bool dateRange) {
        QTest::newRow(qPrintable(DetailStatKind::of(kind).prints.at(report).template_))
            << int(kind) << report << expected << dateRange;
    };
    row(Kind::Change, 0, {u"磨床变更"_s, u"合计:1条"_s}, true);
    row(Kind::Maintenance, 0, {u"磨床保养"_s, u"轴承乙"_s}, false);
    row(Kind::Maintenance, 1, {u"磨床保养"_s, u"合计:1条"_s}, true);
    row(Kind::Repair, 0, {u"磨床维修"_s, u"轴承甲"_s}, false);
    row(Kind::Repair, 1, {u"磨床维修"_s, u"合计:1条"_s}, true);
    row(Kind::Accident, 0, {u"磨床事故"_s, u"合计:1条"_s}, true);
    // Receipt 8, repair -3, maintenance -1: a net movement of 4.
    row(Kind::PartMovements, 0, {u"进货"_s, u"维修"_s, u"保养"_s, u"-3"_s, u"合计:3条"_s}, false);
    // Stock 5 at 6 a piece; received 8, used 1 and 3.
    row(Kind::PartStock, 0, {u"轴承"_s, u"30.00"_s, u"合计:1种"_s}, false);
}

void TestDetailStatPrint::everyReportPrintsTheResult() {
    QFETCH(int, kind);
    QFETCH(int, report);
    QFETCH(QStringList, expected);
    QFETCH(bool, dateRange);
    Fixture x;
    DetailStatWindow w(x.f.data, Kind(kind));
    // Nothing prints before a query.
    QVERIFY(printed(w, report, x.f.dir.filePath(u"none.pdf"_s)).isEmpty());
    // Ticks only the from-date of the first date filter and unticks its to-date, so reports with a
    // range line print an open upper end.
    for (int i = 0; i < w.kind().filters.size(); ++i) {
        if (CheckedDateEdit* from = w.fromDate(i)) {
            from->setChecked(true);
            w.toDate(i)->setChecked(false);
            break;
        }
    }
    x.query(w);
    QVERIFY(w.rowCount() > 0);
    QAction* print = w.action(u"打印"_s);
    QVERIFY(print);
    // Kinds with several reports offer them as a menu on 打印, and the entry at the report index
    // must carry that report's caption.
    if (w.kind().prints.size() > 1)
        QCOMPARE(print->menu()->actions().value(report)->text(), w.kind().prints.at(report).caption);

    const QString text = printed(w, report, x.f.dir.filePath(u"report.pdf"_s));
    QVERIFY2(!text.isEmpty(), qPrintable(x.f.messages.texts().join(u'|')));
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + u" in "_s + text));
    // The range line appears only on reports flagged dateRange. Its start is the ticked picker's
    // date, and the open end falls back to the fixed wording.
    QCOMPARE(text.contains(u"统计日期:自2026年03月01日至记帐最后一天"_s), dateRange);
}

void TestDetailStatPrint::dateRangeFallsBackToTheOpenEnds() {
    Fixture x;
    DetailStatWindow w(x.f.data, Kind::Repair);
    // With both pickers unticked, the range line falls back to the fixed wording at both ends.
    QVERIFY(!w.fromDate(0)->isChecked() && !w.toDate(0)->isChecked());
    x.query(w);
    QCOMPARE(w.rowCount(), 1);
    const QString text = printed(w, 1, x.f.dir.filePath(u"list.pdf"_s));
    QVERIFY2(text.contains(u"统计日期:自启用系统至记帐最后一天"_s), qPrintable(text));
}

void TestDetailStatPrint::repairUseIsListedNegativeInRed() {
    Fixture x;
    DetailStatWindow w(x.f.data, Kind::PartMovements);
    x.query(w);
    QCOMPARE(w.rowCount(), 3);
    QAbstractItemModel* shown = w.grid()->view()->model();
    const int amount = w.grid()->columnOfField(u"F_amount"_s);
    const int kindColumn = w.grid()->columnOfField(u"F_flag"_s);
    const int date = w.grid()->columnOfField(u"F_editDate"_s);
    int repairs = 0;
    for (int row = 0; row < shown->rowCount(); ++row) {
        const double quantity = shown->index(row, amount).data(Qt::EditRole).toDouble();
        const QVariant colour = shown->index(row, kindColumn).data(Qt::ForegroundRole);
        // A row's kind column is red exactly when its quantity is negative. The single repair row
        // shows -3 for the three bearings used.
        QCOMPARE(colour.isValid() && colour.value<QColor>() == QColor(Qt::red), quantity < 0);
        if (shown->index(row, kindColumn).data().toString() == u"维修"_s) {
            ++repairs;
            QCOMPARE(quantity, -3.0);
            QCOMPARE(shown->index(row, date).data().toString(), u"2026-03-05"_s);
        }
    }
    QCOMPARE(repairs, 1);
}

// 设置 opens the designer on the chosen report with the rows of the filters as set, before any query.
void TestDetailStatPrint::designBindsTheRowsOfTheFilters() {
    Fixture x;
    DetailStatWindow w(x.f.data, Kind::Repair);
    QAction* design = w.action(u"设置"_s);
    QVERIFY(design && design->isVisible());
    QString name;
    QList<ReportDataBinding> bindings;
    w.showDesigner = [&](const QString& templateName, const QList<ReportDataBinding>& bound) {
        name = templateName;
        bindings = bound;
    };
    w.setText(4, u"磨床"_s); // 设备名称
    design->trigger();
    QCOMPARE(name, u"frWXdetailTj"_s);
    // The first report binds the filtered rows and a second dataset, frxDD. Counting the rows of
    // the bound statement shows the name filter applies before any query.
    QCOMPARE(bindings.size(), 2);
    QCOMPARE(bindings.at(1).name, u"frxDD"_s);
    const auto count = [&] {
        const SqlStatement& rows = bindings.at(0).statement;
        return x.f.data.db().scalar(u"SELECT COUNT(*) FROM (%1) l"_s.arg(rows.text), rows.params).toInt();
    };
    QCOMPARE(count(), 1);
    // The second menu entry binds only the rows. With a name no item has, the statement counts
    // none.
    w.setText(4, u"铣床"_s);
    design->menu()->actions().at(1)->trigger();
    QCOMPARE(name, u"frWXdetailTj1"_s);
    QCOMPARE(bindings.size(), 1);
    QCOMPARE(count(), 0);

    // An operator signed in with a different rights list does not get 设置.
    x.f.signIn(u"李明"_s, {404});
    DetailStatWindow restricted(x.f.data, Kind::Repair);
    QVERIFY(!restricted.action(u"设置"_s)->isVisible());
}

QTEST_MAIN(TestDetailStatPrint)
#include "tst_detailstatprint.moc"
