/*
 * Tests the work log window against a fixture that fixes the clock and writes 30 log rows split
 * between two operators. A query with a partial operator name loads into the window's model in the
 * background, updates the count text and enables clearing. Export writes the listed rows to a
 * sheet, which SheetReader reads back. Clear deletes only the rows that were listed. A second test
 * opens the window through the main window's command and checks that closing it writes a log row.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/FilledComboBox.h"
#include "common/GridExporter.h"
#include "main/TFrmMain.h"
#include "operators/TfrmRZlistGL.h"
#include "operators/WorkLogListModel.h"
#include "support/SheetReader.h"
#include "support/ui/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QtTest>

// The work log window as the administrator uses it: a query lists and counts, "清除" deletes what is
// listed, "导出" writes every listed row.
class TestTfrmRZlistGL : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void queryClearAndExport();
    void closingTheWindowIsLogged();
    void grabWindow();
};

namespace {

struct Fixture : MainWindowFixture {
    Fixture() {
        signIn(QStringLiteral("admin"));
        data.clock().fix(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        // i % 3 == 0 holds for 0, 3, …, 27, giving ten rows to the first operator and twenty to
        // the second. Even i get a numbered text and odd i the failure text.
        for (int i = 0; i < 30; ++i)
            data.services().writeLogFor(i % 3 == 0 ? QStringLiteral("张三") : QStringLiteral("李四"),
                                        i % 2 == 0 ? QStringLiteral("数据备份：%1").arg(i)
                                                   : QStringLiteral("登录失败！"));
    }
    int logRows() { return data.db().scalar(QStringLiteral("select count(*) from LogRec")).toInt(); }
};

} // namespace

void TestTfrmRZlistGL::queryClearAndExport() {
    Fixture f;
    QVERIFY(f.isValid());
    TfrmRZlistGL window(f.data);
    QVERIFY(!window.action(QStringLiteral("清除"))->isEnabled());
    QCOMPARE(window.model()->rowCount(), 0);

    // The partial text matches only the first operator's ten rows.
    window.operatorBox()->setEditText(QStringLiteral("张"));
    window.query();
    // The model loads in the background, so counts are read only after waitUntilLoaded.
    QVERIFY(window.model()->waitUntilLoaded());
    QCOMPARE(window.model()->rowCount(), 10);
    QCOMPARE(window.countText(), QStringLiteral("记录数/10"));
    QVERIFY(window.action(QStringLiteral("清除"))->isEnabled());

    QString written;
    // The hook points the exporter at the fixture's folder and swaps the opener for one that
    // records the path and reports success, so no file is launched.
    window.configureExport = [&](GridExporter& exporter) {
        exporter.setFolder(f.dir.path());
        exporter.setOpener([&written](const QString& path) {
            written = path;
            return true;
        });
    };
    window.exportList();
    const SheetReader sheet(written);
    QVERIFY(sheet.isValid());
    QCOMPARE(sheet.sheetName(), QStringLiteral("工作日志列表"));
    QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("操作员"));
    // The header is in row 1, the ten listed rows fill rows 2 to 11, and A12 stays empty.
    for (int row = 2; row <= 11; ++row)
        QCOMPARE(sheet.cell(QStringLiteral("A%1").arg(row)).text, QStringLiteral("张三"));
    QVERIFY(!sheet.has(QStringLiteral("A12")));

    // A row written after the query is not among those cleared.
    f.data.services().writeLogFor(QStringLiteral("张三"), QStringLiteral("登录失败！"));
    f.messages.answer(Messages::Yes);
    QVERIFY(window.clear());
    QVERIFY(window.model()->waitUntilLoaded());
    QCOMPARE(window.model()->rowCount(), 1);
    QCOMPARE(window.countText(), QStringLiteral("记录数/1"));
    // The 30 rows plus the one written later, minus the 10 listed and cleared, leave 21; the
    // re-query then lists only the later row.
    QCOMPARE(f.logRows(), 21);
}

void TestTfrmRZlistGL::closingTheWindowIsLogged() {
    Fixture f;
    QVERIFY(f.isValid());
    f.openWindow();
    // The zero-delay timer rejects the window once trigger's modal loop is running; the newest log
    // row must then be the window's closing entry.
    QTimer::singleShot(0, [] {
        if (auto* window = qobject_cast<TfrmRZlistGL*>(QApplication::activeModalWidget()))
            window->reject();
    });
    f.window->commands().trigger(CommandId::WorkLog);
    QCOMPARE(f.data.services().queryText(QStringLiteral("select F_OperType from LogRec order by F_ID desc")),
             QStringLiteral("操作员日志管理！"));
}

void TestTfrmRZlistGL::grabWindow() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    Fixture f;
    TfrmRZlistGL window(f.data);
    window.show();
    window.query();
    window.model()->waitUntilLoaded();
    QTest::qWait(200);
    QVERIFY(window.grab().save(out + QStringLiteral("/rzlistgl.png")));
}

QTEST_MAIN(TestTfrmRZlistGL)
#include "tst_tfrmrzlistgl.moc"
