/*
 * Tests the data clearing window's check boxes, and its effect when it is opened from the main
 * window. Ticking the Equipment group also ticks each equipment record group, while unticking
 * Equipment alone leaves them ticked. Tick-all leaves CodeLists out, and confirming with nothing
 * ticked fails with a message. The main-window test drives the modal window from a zero-delay
 * timer, because triggering the command does not return while the dialog is open.
 */
#include "app/DataModule.h"
#include "main/EquipmentBrowser.h"
#include "main/TFrmMain.h"
#include "maintenance/TFrmDataClear.h"
#include "support/ui/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <QtTest>

// The data clearing window: its ticking rules, and the main window showing the emptied register.
class TestTFrmDataClear : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tickingRules();
    void mainWindowShowsTheEmptiedRegister();
    void grabWindow();
};

void TestTFrmDataClear::tickingRules() {
    MainWindowFixture f;
    QVERIFY(f.isValid());
    TFrmDataClear window(f.data);
    window.box(DataClearing::Equipment)->setChecked(true);
    // The count is Equipment plus each of its record groups; if equipmentRecords had 4 entries, 5
    // groups would be ticked.
    QCOMPARE(window.tickedGroups().size(), 1 + DataClearing::equipmentRecords().size());
    window.box(DataClearing::Equipment)->setChecked(false);
    // Unticking only the Equipment box leaves its record groups ticked, so the count drops by
    // exactly one.
    QCOMPARE(window.tickedGroups().size(), DataClearing::equipmentRecords().size());
    window.tickAll();
    // Every group but one is ticked, and the next line shows that CodeLists is the one left out.
    QCOMPARE(window.tickedGroups().size(), DataClearing::GroupCount - 1);
    QVERIFY(!window.box(DataClearing::CodeLists)->isChecked());
    window.tickNone();
    QVERIFY(window.tickedGroups().isEmpty());
    QVERIFY(!window.confirm());
    QCOMPARE(f.messages.lastText(), QStringLiteral("没有选择要清理的数据！"));
}

void TestTFrmDataClear::mainWindowShowsTheEmptiedRegister() {
    MainWindowFixture f;
    QVERIFY(f.isValid());
    f.signIn(QStringLiteral("admin"));
    QVERIFY(f.data.db().execute(QStringLiteral("insert into SETs(F_code, F_name) values('A-1', '车床')")));
    f.openWindow();
    QCOMPARE(f.browser()->count(), 1);
    // The timer fires once the modal dialog's event loop is running, which is the moment the
    // window can be found as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<TFrmDataClear*>(QApplication::activeModalWidget());
        QVERIFY(window);
        window->box(DataClearing::Equipment)->setChecked(true);
        QVERIFY(window->confirm());
        // Rejecting closes the dialog so that trigger returns and the test can check the browser.
        window->reject();
    });
    f.window->commands().trigger(CommandId::DataCleanup);
    f.browser()->waitUntilLoaded();
    // The register's single row is gone once the browser has reloaded.
    QCOMPARE(f.browser()->count(), 0);
    QCOMPARE(f.messages.lastText(), QStringLiteral("数据清理成功！"));
}

void TestTFrmDataClear::grabWindow() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    MainWindowFixture f;
    TFrmDataClear window(f.data);
    window.tickAll();
    window.show();
    QTest::qWait(100);
    QVERIFY(window.grab().save(out + QStringLiteral("/dataclear.png")));
}

QTEST_MAIN(TestTFrmDataClear)
#include "tst_tfrmdataclear.moc"
