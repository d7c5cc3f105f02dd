/*
 * Loads each template listed by ReportCatalogue into a ReportJob over one database filled with
 * demonstration data. It binds the datasets that template's printing window would bind, prepares
 * the report and checks the prepared pages. initTestCase builds the shared database and the _data
 * slot adds one row per catalogue entry. The test method binds equipment reports through
 * EquipmentReports and all others through bindingsOf, and counts the rows it expects with a count
 * query. It then checks one layout-dependent marker: pie slices, barcodes, pages, a totals line or
 * a record count.
 */
#include "demo/DemoData.h"
#include "equipment/EquipmentQuery.h"
#include "report/EquipmentReports.h"
#include "report/ReportCatalogue.h"
#include "report/ReportJob.h"
#include "report/ReportPagePainter.h"
#include "report/ReportTemplateReader.h"
#include "statistics/DetailStatQuery.h"
#include "statistics/SummaryStatistics.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

// Every template the program ships prints the demonstration register with the datasets its callers
// bind: each row once (the count in its totals or one page per row of a form). With
// TRSETS_REPORT_PICTURES set to a folder the first pages are written there as PNG to look at.
class TestReportTemplates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTemplatePrintsTheDemonstrationData_data();
    void everyTemplatePrintsTheDemonstrationData();

private:
    std::unique_ptr<TestDatabase> m_t;
};

namespace {

// %1 takes the detail table name; the ? parameter is left without a value here, and the binding
// that uses it also names frxDM and the field F_mainID.
const QString parts = QStringLiteral("SELECT * FROM %1 WHERE F_mainID = ? ORDER BY F_ID");

// The datasets the windows that print a template bind, over whole tables.
QList<ReportDataBinding> bindingsOf(const QString& name) {
    // Wraps one statement into a single binding named frxDM with no parameters and empty third and
    // fourth parts.
    const auto list = [](const QString& sql) {
        return QList<ReportDataBinding>{{QStringLiteral("frxDM"), {sql, {}}, {}, {}}};
    };
    // The substring tests run in this order, so a name containing both "BG" and "SG" gets the
    // T_BGrec statement.
    if (name.contains(QStringLiteral("BG")))
        return list(QStringLiteral("SELECT * FROM T_BGrec ORDER BY F_STdate, F_ID"));
    if (name.contains(QStringLiteral("SG")))
        return list(QStringLiteral("SELECT * FROM T_SGrec ORDER BY F_SGdate, F_ID"));
    // Maintenance ("BY") and repair ("WX") templates get a master over the main table plus a frxDD
    // detail over the matching detail table; a name with "WX" gets T_WXmain and T_WXdetail.
    if (name.contains(QStringLiteral("BY")) || name.contains(QStringLiteral("WX"))) {
        const bool repair = name.contains(QStringLiteral("WX"));
        QList<ReportDataBinding> b =
            list(repair ? QStringLiteral("SELECT * FROM T_WXmain ORDER BY F_WXdate, F_ID")
                        : QStringLiteral("SELECT * FROM T_BYmain ORDER BY F_BYdate, F_ID"));
        b.append({QStringLiteral("frxDD"),
                  {parts.arg(repair ? QStringLiteral("T_WXdetail") : QStringLiteral("T_BYdetail")), {}},
                  QStringLiteral("frxDM"),
                  QStringLiteral("F_mainID")});
        return b;
    }
    // The parts statistics print what their windows compute.
    for (const auto kind : {DetailStatKind::Id::PartMovements, DetailStatKind::Id::PartStock}) {
        // Only the first print of each kind is compared, and its statement is DetailStatQuery's
        // ordered form with no filter values and no department.
        if (name == DetailStatKind::of(kind).prints.value(0).template_) {
            const SqlStatement rows = DetailStatQuery(DetailStatKind::of(kind), {}, {}).ordered();
            return {{QStringLiteral("frxDM"), rows, {}, {}}};
        }
    }
    // Grouping 1 is the department grouping, the second of type, department, status and user,
    // matching the "使用部门" heading checked below.
    if (name == QStringLiteral("frStatFx")) {
        SummaryStatistics::Conditions byDepartment;
        byDepartment.grouping = 1;
        return {{QStringLiteral("frxDM"), SummaryStatistics::statement(byDepartment), {}, {}}};
    }
    if (name == QStringLiteral("frGoodList"))
        return list(QStringLiteral("SELECT * FROM t_goods ORDER BY F_code"));
    // Names matched by none of the tests get no bindings; the caller only insists on bindings when
    // the template has a master band.
    return {};
}

} // namespace

// The database is built once and shared by every data row, so no row may change it; fill's error
// text is shown if it fails.
void TestReportTemplates::initTestCase() {
    m_t = std::make_unique<TestDatabase>();
    QVERIFY(m_t->isValid());
    DemoData demo(m_t->db);
    demo.setPartsStore(30, 60);
    QVERIFY2(demo.fill(40), qPrintable(demo.lastError()));
}

void TestReportTemplates::everyTemplatePrintsTheDemonstrationData_data() {
    QTest::addColumn<QString>("name");
    for (const ReportCatalogue::Entry& e : ReportCatalogue::entries())
        QTest::newRow(qPrintable(e.name)) << e.name;
}

void TestReportTemplates::everyTemplatePrintsTheDemonstrationData() {
    QFETCH(QString, name);
    TestDatabase& t = *m_t;
    ReportJob job(
        t.services, t.folder,
        ReportValueFormat(QStringLiteral("0.##"), QStringLiteral("￥,0.00"), QStringLiteral("0.00")));
    QVERIFY2(job.load(name), qPrintable(job.errorText()));
    const ReportTemplate& report = job.reportTemplate();
    int rows = 0;
    const ReportBand* master = nullptr;
    // master ends as the last MasterData band, or null when the template has none; such a template
    // gets no bindings and rows stays 0.
    for (const ReportBand& b : report.bands)
        master = b.type == ReportBand::Type::MasterData ? &b : master;
    // Equipment reports take precedence: they get the unfiltered equipment list and, as current
    // item, the first equipment by code. rows is 1 for a currentItemOnly template, otherwise the
    // count of the list.
    if (const EquipmentReports::Report* equipment = EquipmentReports::find(name)) {
        const SqlStatement list = EquipmentQuery::statement(EquipmentFilter{});
        const qint64 first =
            t.db.scalar(QStringLiteral("SELECT F_ID FROM SETs ORDER BY F_code LIMIT 1")).toLongLong();
        EquipmentReports::bind(job, *equipment, list, first);
        rows = report.currentItemOnly
                   ? 1
                   : t.db.scalar(EquipmentQuery::counting(list).text, EquipmentQuery::counting(list).params)
                         .toInt();
    } else if (master) {
        const QList<ReportDataBinding> bindings = bindingsOf(name);
        QVERIFY(!bindings.isEmpty());
        for (const ReportDataBinding& b : bindings)
            job.bind(b);
        // Only the first binding, the master, is counted, by wrapping its statement as a subquery.
        rows = t.db.scalar(QStringLiteral("SELECT count(*) FROM (%1) l").arg(bindings[0].statement.text),
                           bindings[0].statement.params)
                   .toInt();
    }
    // These named texts are set for every template; the check further down fails if the name
    // "MemoDate" itself ever prints.
    job.setText(QStringLiteral("Memo1"), QStringLiteral("使用部门/设备数据分析图"));
    job.setText(QStringLiteral("Memo2"), QStringLiteral("使用部门"));
    job.setText(QStringLiteral("MemoDate"), QStringLiteral("统计日期：自 启用系统 至 记帐最后一天"));
    // A master-band template with zero rows would let the count checks below pass trivially.
    QVERIFY(!master || rows > 0);
    const auto prepared = job.prepare();
    QVERIFY2(prepared, qPrintable(job.errorText()));

    QStringList texts;
    int barcodes = 0;
    QStringList slices;
    // Chart items add each of their lines as one pie slice; every other item adds its lines joined
    // as one text, and barcodes are counted as well.
    for (int p = 0; p < prepared->pageCount(); ++p) {
        for (const ReportPrimitive& item : prepared->page(p)) {
            if (item.kind == ReportPrimitive::Kind::Chart)
                slices << item.lines;
            else
                texts << item.lines.join(QString());
            barcodes += item.kind == ReportPrimitive::Kind::Barcode ? 1 : 0;
        }
    }
    // frSet templates without "man" count in 台, frGoodList and frKCPJdetail in 种, all others in 条.
    const QString unit = name.startsWith(QStringLiteral("frSet")) && !name.contains(QStringLiteral("man"))
                             ? QStringLiteral("台")
                             : (name == QStringLiteral("frGoodList") || name == QStringLiteral("frKCPJdetail")
                                    ? QStringLiteral("种")
                                    : QStringLiteral("条"));
    // The check is chosen by layout in this order: the pie statistic, a multi-column master (one
    // barcode per row), a new page per row, a master without keepTogether (a totals line), else a
    // record count.
    if (name == QStringLiteral("frStatFx")) {
        // The pie of the groups above them, the grouping heading their column, and their total.
        QVERIFY(texts.contains(QStringLiteral("使用部门/设备数据分析图")));
        QVERIFY(texts.contains(QStringLiteral("使用部门")));
        // The pie holds at most 16 slices: with 20 rows the expected size is 16, with 5 rows it is
        // 5.
        QCOMPARE(slices.size(), std::min(rows, 16));
        QVERIFY(texts.contains(QStringLiteral("合  计")));
    } else if (master->columns > 1) {
        QCOMPARE(barcodes, rows);
    } else if (master->startNewPage) {
        QVERIFY(prepared->pageCount() >= rows);
    } else if (!master->keepTogether) {
        // With 40 rows counted in 条 the line sought is "合计：40 条"; on failure the totals texts
        // actually printed are listed.
        QVERIFY2(texts.contains(QStringLiteral("合计：%1 %2").arg(rows).arg(unit)),
                 qPrintable(texts.filter(QStringLiteral("合计")).join(QLatin1Char('|'))));
    } else {
        QVERIFY(texts.contains(QStringLiteral("共 %1 条记录").arg(rows)));
    }
    if (texts.join(QString()).contains(QStringLiteral("MemoDate")))
        QFAIL("a named text printed its name");

    const QString pictures = qEnvironmentVariable("TRSETS_REPORT_PICTURES");
    if (!pictures.isEmpty()) {
        QDir().mkpath(pictures);
        // 110 dots per inch over 25.4 mm per inch is about 4.33 dots per mm, so a paper width of
        // 210 mm gives an image 909 pixels wide.
        constexpr double dotsPerMm = 110 / 25.4;
        // At most the first two pages are drawn; painter.end() finishes the drawing before the
        // image is saved.
        for (int p = 0; p < std::min(2, prepared->pageCount()); ++p) {
            const QSizeF paper = prepared->paperSize();
            QImage image(qRound(paper.width() * dotsPerMm), qRound(paper.height() * dotsPerMm),
                         QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            ReportPagePainter::paint(painter, prepared->page(p), prepared->pageCount(), dotsPerMm);
            painter.end();
            image.save(QDir(pictures).filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1)));
        }
    }
}

QTEST_MAIN(TestReportTemplates)
#include "tst_reporttemplates.moc"
