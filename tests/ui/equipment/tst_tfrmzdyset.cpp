/*
 * Checks the basic settings dialog against the main window. The first test signs in, loads the
 * settings and opens the main window, then queues a zero-delay callback before triggering the
 * settings command. That callback runs inside the modal dialog's event loop: it finds the dialog,
 * changes one caption and one decimals box and saves. After the command returns, the test reads
 * the result message, the grid column caption, the session values and the KeyValue rows. The
 * second test writes a picture only when the grab directory is set.
 */
#include "app/DataModule.h"
#include "common/DataGrid.h"
#include "equipment/TfrmZDYset.h"
#include "main/EquipmentBrowser.h"
#include "main/TFrmMain.h"
#include "support/ui/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

// The settings window: what "确定" writes shows at once in the main window's list.
class TestTfrmZDYset : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captionsAndDecimalsShowAtOnce();
    void grabWindow();
};

void TestTfrmZDYset::captionsAndDecimalsShowAtOnce() {
    MainWindowFixture f;
    QVERIFY(f.isValid());
    f.signIn(QStringLiteral("admin"));
    f.loadSettings();
    f.openWindow();
    // Queued before the trigger because the dialog is modal and the trigger does not return while
    // it is open, so the edits must run from inside its event loop.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<TfrmZDYset*>(QApplication::activeModalWidget());
        QVERIFY(window);
        window->captionBox(0)->setText(QStringLiteral("出厂编号"));
        window->decimalsBox(1)->setValue(0);
        QVERIFY(window->save());
    });
    f.window->commands().trigger(CommandId::BasicSettings);
    QCOMPARE(f.messages.lastText(), QStringLiteral("当前软件设置更改成功！"));
    DataGrid* grid = f.browser()->grid();
    // The column is found by its field name, not its position, so reordering the grid's columns
    // does not affect the check.
    QCOMPARE(grid->column(grid->columnOfField(QStringLiteral("F_ZF1"))).caption, QStringLiteral("出厂编号"));
    QCOMPARE(f.data.session().setting(1), QStringLiteral("出厂编号"));
    QCOMPARE(f.data.session().decimals(13), 0);
    // Every stored value is read in key order as one text, and it must equal the single caption
    // that was written.
    QCOMPARE(f.data.services().queryText(QStringLiteral("select F_Value from KeyValue order by F_ID")),
             QStringLiteral("出厂编号"));
}

void TestTfrmZDYset::grabWindow() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    MainWindowFixture f;
    f.loadSettings();
    TfrmZDYset window(f.data);
    window.show();
    // The short wait lets the window lay itself out and paint before it is grabbed.
    QTest::qWait(100);
    QVERIFY(window.grab().save(out + QStringLiteral("/zdyset.png")));
}

QTEST_MAIN(TestTfrmZDYset)
#include "tst_tfrmzdyset.moc"
