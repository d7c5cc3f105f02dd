/*
 * Exercises DetailStatWindow as used from the screen. Each test builds a ProgramFixture with a
 * fixed clock and inserts items, repairs, parts and part uses through the helper methods. It then
 * opens a window of one statistics kind and checks the grid, the status line, the navigation
 * actions, the saved layout or the export. query() waits until loading ends, so checks made after
 * it see the loaded rows. Message boxes are answered beforehand and their texts read back.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/GridExporter.h"
#include "statistics/DetailStatWindow.h"
#include "support/ProgramFixture.h"
#include "support/SheetReader.h"

#include <QAction>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = DetailStatKind::Id;

// The detail statistics windows as the operator uses them: filters set, "查询", the count, the parts of
// the current record, the layout saved and reloaded, the rows exported.
class TestDetailStatWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingIsQueriedAtOpen_data();
    void nothingIsQueriedAtOpen();
    void repairWindowListsTheOperatorsRecords();
    void stockLayoutSavedAndReloaded();
    void exportHoldsEveryRow();
    void grabPictures();
};

namespace {

struct Fixture {
    Fixture() {
        QVERIFY(f.isValid());
        f.data.clock().fix(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    }
    void exec(const QString& sql, const QVariantList& params = {}) {
        QVERIFY2(f.data.db().execute(sql, params), qPrintable(f.data.db().lastError()));
    }
    // Inserts an item named after its code plus 名称; retired sets the use flag to 1 instead of 0.
    void addItem(qint64 mainId, const QString& code, const QString& dept, bool retired = false) {
        exec(u"insert into SETs (F_mainID, F_code, F_name, F_useDept, F_useFlag) values (?, ?, ?, ?, ?)"_s,
             {mainId, code, code + u"名称"_s, dept, retired ? 1 : 0});
    }
    // Inserts a repair of the given item with fixed type and status, so only the date and price
    // vary.
    void addRepair(qint64 mainId, qint64 item, const QString& code, const QString& date, double price) {
        exec(u"insert into T_WXmain (F_mainID, F_setID, F_SETcode, F_SETname, F_WXdate, F_XFdate, F_WXprice, "
             "F_WXtype, F_WXstatus) values (?, ?, ?, ?, ?, '1900-08-14', ?, '大修', '已修复')"_s,
             {mainId, item, code, code + u"名称"_s, date, price});
    }
    void addPart(const QString& code, double stock) {
        exec(u"insert into t_goods (F_code, F_name, F_type, F_price1, F_price2, F_amount) values (?, ?, "
             "'电气', 8, 6, ?)"_s,
             {code, code + u"名称"_s, stock});
    }
    // Records a use of the part in a repair at 6 a piece, so the total is the amount times 6.
    void addUse(qint64 mainId, const QString& code, double amount) {
        exec(u"insert into T_WXdetail (F_mainID, F_PJcode, F_PJname, F_amount, F_price, F_totalprice) values "
             "(?, ?, ?, ?, 6, ?)"_s,
             {mainId, code, code + u"名称"_s, amount, amount * 6});
    }
    void query(DetailStatWindow& w) {
        w.query();
        QVERIFY(w.waitUntilLoaded());
    }

    ProgramFixture f;
};

} // namespace

void TestDetailStatWindow::nothingIsQueriedAtOpen_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ticked");
    // One row per kind, named by its window class. Only the movements window expects its from-date
    // ticked at open.
    for (Kind k : DetailStatKind::all())
        QTest::newRow(DetailStatKind::of(k).windowClass.toUtf8()) << int(k) << (k == Kind::PartMovements);
}

// Every window opens empty with its caption; the event windows' pickers start unticked, the movements
// window's ticked, on the first of the month and today.
void TestDetailStatWindow::nothingIsQueriedAtOpen() {
    QFETCH(int, kind);
    QFETCH(bool, ticked);
    Fixture x;
    x.addItem(1, u"S1"_s, u"生产部"_s);
    x.addRepair(1, 1, u"S1"_s, u"2026-03-02"_s, 10);
    DetailStatWindow w(x.f.data, Kind(kind));
    // Although a repair exists, opening runs no query, so the count is 0 and first and last are
    // disabled.
    QCOMPARE(w.windowTitle(), w.kind().caption);
    QCOMPARE(w.rowCount(), 0);
    QCOMPARE(w.statusText(), u"记录数/0"_s);
    QVERIFY(!w.action(u"首项"_s)->isEnabled());
    QVERIFY(!w.action(u"末项"_s)->isEnabled());
    // Only kinds whose first filter matches dates have pickers to check. They start on the month's
    // first day and on the fixed clock's day.
    if (w.kind().filters.first().match == DetailStatKind::Match::Dates) {
        QCOMPARE(w.fromDate(0)->isChecked(), ticked);
        QCOMPARE(w.fromDate(0)->date(), QDate(2026, 3, 1));
        QCOMPARE(w.toDate(0)->date(), QDate(2026, 3, 20));
    }
}

// An operator of 生产部 sees the repairs of its equipment and of the departments below it, in use, by
// date; the parts grid follows the current repair; navigation moves through the rows.
void TestDetailStatWindow::repairWindowListsTheOperatorsRecords() {
    // S3's department only begins with 生产部 and S4 is retired, so only S1 and S2 count. Ordered by
    // date, S2 comes first, and their prices add up to 100 + 250 = 350.
    Fixture x;
    x.addItem(1, u"S1"_s, u"生产部"_s);
    x.addItem(2, u"S2"_s, u"生产部\\一车间"_s);
    x.addItem(3, u"S3"_s, u"生产部二"_s);
    x.addItem(4, u"S4"_s, u"生产部"_s, true);
    x.addRepair(11, 1, u"S1"_s, u"2026-03-05"_s, 100);
    x.addRepair(12, 2, u"S2"_s, u"2026-03-01"_s, 250);
    x.addRepair(13, 3, u"S3"_s, u"2026-03-02"_s, 40);
    x.addRepair(14, 4, u"S4"_s, u"2026-03-03"_s, 70);
    x.addPart(u"P1"_s, 5);
    x.addUse(12, u"P1"_s, 3);
    x.f.data.session().operatorDept = u"生产部"_s;
    DetailStatWindow w(x.f.data, Kind::Repair);
    x.query(w);
    QCOMPARE(w.statusText(), u"记录数/2"_s);
    QCOMPARE(w.model()->rowCount(), 2);
    const int code = w.grid()->columnOfField(u"F_SETcode"_s);
    QCOMPARE(w.grid()->model()->index(0, code).data().toString(), u"S2"_s);
    // The footer total is compared after stripping everything but digits and points.
    QCOMPARE(w.grid()
                 ->footerText(w.grid()->columnOfField(u"F_WXprice"_s))
                 .remove(QRegularExpression(u"[^0-9.]"_s))
                 .toDouble(),
             350.0);
    // The current repair is S2's, which used 3 of P1, so the parts grid holds one row.
    QCOMPARE(w.detailGrid()->rowCount(), 1);
    QCOMPARE(
        w.detailGrid()->model()->index(0, w.detailGrid()->columnOfField(u"F_amount"_s)).data().toDouble(),
        3.0);
    QVERIFY(w.action(u"后项"_s)->isEnabled());
    // The last row is S1's repair, which used no parts, so the parts grid empties.
    w.action(u"末项"_s)->trigger();
    QCOMPARE(w.grid()->currentSourceRow(), 1);
    QCOMPARE(w.detailGrid()->rowCount(), 0);
    QVERIFY(!w.action(u"后项"_s)->isEnabled());
    QVERIFY(w.action(u"首项"_s)->isEnabled());

    // Only "至" ticked limits by the upper date alone.
    w.toDate(0)->setChecked(true);
    // With the upper end set before S1's repair, only S2's remains.
    w.toDate(0)->setDate(QDate(2026, 3, 4));
    x.query(w);
    QCOMPARE(w.statusText(), u"记录数/1"_s);
    QVERIFY(x.f.messages.texts().isEmpty());
}

// The stock grid's layout saved through the pop-up's question comes back when the window opens again.
void TestDetailStatWindow::stockLayoutSavedAndReloaded() {
    Fixture x;
    {
        DetailStatWindow w(x.f.data, Kind::PartStock);
        const int spec = w.grid()->columnOfField(u"F_spec"_s);
        QVERIFY(spec >= 0);
        w.grid()->setColumnVisible(spec, false);
        // Saving asks first, and Yes is given beforehand.
        x.f.messages.answer(Messages::Yes);
        w.saveLayout();
        QCOMPARE(x.f.messages.lastText(), u"真的要保存当前网格设置吗？"_s);
    }
    DetailStatWindow again(x.f.data, Kind::PartStock);
    QVERIFY(!again.grid()->column(again.grid()->columnOfField(u"F_spec"_s)).visible);
}

// The movements export holds every row of the result, as the grid shows them, signed by kind.
void TestDetailStatWindow::exportHoldsEveryRow() {
    Fixture x;
    x.addItem(1, u"S1"_s, u"生产部"_s);
    x.addRepair(11, 1, u"S1"_s, u"2026-03-05"_s, 100);
    x.addPart(u"P1"_s, 5);
    x.addUse(11, u"P1"_s, 3);
    x.exec(u"insert into t_GoodJTHrec (F_GoodCode, F_editDate, F_amount, F_price2, F_OperFlag) values "
           "('P1', '2026-03-02', 8, 6, 1)"_s);
    // The receipt of 8 and the repair use of 3 make two movement rows.
    DetailStatWindow w(x.f.data, Kind::PartMovements);
    x.query(w);
    QCOMPARE(w.rowCount(), 2);
    QString opened;
    // configureExport points the exporter at the test folder and records the path it would open,
    // instead of opening it.
    w.configureExport = [&](GridExporter& exporter) {
        exporter.setFolder(x.f.dir.path());
        exporter.setOpener([&opened](const QString& path) {
            opened = path;
            return true;
        });
    };
    w.exportRows();
    const SheetReader sheet(opened);
    QVERIFY(sheet.isValid());
    QCOMPARE(sheet.sheetName(), u"配件进退领用明细统计"_s);
    // Maps a field's grid column to a sheet column letter, counting from A.
    const auto column = [&](const QString& field) {
        return QString(QChar(u'A' + w.grid()->columnOfField(field)));
    };
    const QStringList expected[] = {{u"2026-03-02"_s, u"进货"_s, u"P1"_s, u"8"_s},
                                    {u"2026-03-05"_s, u"维修"_s, u"P1"_s, u"-3"_s}};
    // Data rows are read from sheet row 2 on, and row 4 must be empty, so exactly two rows were
    // exported.
    for (int row = 0; row < 2; ++row) {
        const QString r = QString::number(row + 2);
        QCOMPARE(sheet.cell(column(u"F_editDate"_s) + r).text, expected[row][0]);
        QCOMPARE(sheet.cell(column(u"F_flag"_s) + r).text, expected[row][1]);
        QCOMPARE(sheet.cell(column(u"F_code"_s) + r).text, expected[row][2]);
        QCOMPARE(sheet.cell(column(u"F_amount"_s) + r).text.toDouble(), expected[row][3].toDouble());
    }
    QVERIFY(!sheet.has(column(u"F_code"_s) + u"4"_s));
}

void TestDetailStatWindow::grabPictures() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    Fixture x;
    // Twelve items alternate between two departments. Each gets a repair, a part, a use of 1 to 4
    // pieces and a receipt of 20, so every window has rows to show.
    for (int i = 1; i <= 12; ++i) {
        x.addItem(i, u"SB%1"_s.arg(i, 4, 10, QLatin1Char('0')), i % 2 ? u"生产部"_s : u"维修部"_s);
        x.addRepair(100 + i, i, u"SB%1"_s.arg(i, 4, 10, QLatin1Char('0')),
                    u"2026-03-%1"_s.arg(i, 2, 10, QLatin1Char('0')), 120.5 * i);
        x.addPart(u"PJ%1"_s.arg(i, 3, 10, QLatin1Char('0')), 10 + i);
        x.addUse(100 + i, u"PJ%1"_s.arg(i, 3, 10, QLatin1Char('0')), i % 4 + 1);
        x.exec(
            u"insert into t_GoodJTHrec (F_GoodCode, F_editDate, F_amount, F_price2, F_OperFlag) values "
            "(?, ?, ?, 6, 1)"_s,
            {u"PJ%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"2026-03-%1"_s.arg(i, 2, 10, QLatin1Char('0')), 20});
    }
    for (Kind k : {Kind::Repair, Kind::PartMovements, Kind::PartStock}) {
        DetailStatWindow w(x.f.data, k);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        x.query(w);
        QTest::qWait(50);
        QVERIFY(w.grab().save(out + u"/"_s + w.kind().windowClass + u".png"_s));
    }
}

QTEST_MAIN(TestDetailStatWindow)
#include "tst_detailstatwindow.moc"
