/*
 * Exercises the event manager windows through their public slots and simulated keys, checking both
 * the shown list and the rows left in the database. Each test builds a Fixture with a fixed clock,
 * an admin sign-in, three items (one flagged 1), four repairs and their parts. window() shows and
 * activates the window so that key clicks reach its grid, then waits for the list to load. codes()
 * reads F_SETcode from every loaded row in list order. Message boxes go through the fixture's
 * scripted messages, so the tests read the text asked and choose answers without a dialog.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/GridExporter.h"
#include "events/EventEditDialog.h"
#include "events/EventListModel.h"
#include "events/EventManagerWindow.h"
#include "events/EventValueListModel.h"
#include "grid/GridRoles.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"
#include "support/SheetReader.h"
#include "support/ui/ModalStep.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

// The event manager windows as the operator uses them: the list of a date range, the text filter and
// the value list, the parts of the current record, adding, deleting and approving, the rights, the keys
// and the export read back row by row.
class TestEventManagerWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsByDatesTextAndValues();
    void deleteTakesTheRepairWithItsParts();
    void addingGoesToTheNewRecord();
    void approvalTogglesAndGuardsTheChange();
    void rightsHideCommandsAndTheirKeys();
    void exportWritesEveryListedRow();
    void grabPictures();
};

namespace {

struct Fixture : ProgramFixture {
    Fixture() {
        QVERIFY(isValid());
        data.clock().fix(QDateTime(QDate(2025, 3, 20), QTime(9, 30)));
        loadSettings();
        signIn(QStringLiteral("admin"));
        const QString item =
            QStringLiteral("insert into SETs(F_mainID, F_code, F_name, F_useDept, F_useFlag) "
                           "values(?, ?, ?, ?, ?)");
        // Items 11 and 12 have F_useFlag 0. Item 13 has 1, and its repair is expected to stay out
        // of the list.
        exec(item, {11, QStringLiteral("SB-1"), QStringLiteral("数控车床"), QStringLiteral("\\\\生产部"), 0});
        exec(item, {12, QStringLiteral("SB-2"), QStringLiteral("立式铣床"), QStringLiteral("\\\\生产部"), 0});
        exec(item, {13, QStringLiteral("SB-3"), QStringLiteral("旧钻床"), QStringLiteral("\\\\生产部"), 1});
        // Every repair gets the same F_XFdate value. Only the listed fields vary between rows.
        const QString repair = QStringLiteral("insert into T_WXmain(F_mainID, F_setID, F_SETcode, F_SETname, "
                                              "F_WXdate, F_WXtype, F_memo1, F_WXprice, F_XFdate) "
                                              "values(?, ?, ?, ?, ?, ?, ?, ?, '1900-08-14')");
        // Repair 1 (SB-1, 03-01, price 100) and repair 2 (SB-2, 03-20, price 50.5) fall inside the
        // default range. Repair 3 (02-10) falls before it, and repair 4 belongs to the flagged
        // item.
        exec(repair, {1, 11, QStringLiteral("SB-1"), QStringLiteral("数控车床"), QStringLiteral("2025-03-01"),
                      QStringLiteral("大修"), QStringLiteral("主轴 100% 异响"), 100});
        exec(repair, {2, 12, QStringLiteral("SB-2"), QStringLiteral("立式铣床"), QStringLiteral("2025-03-20"),
                      QStringLiteral("小修"), QStringLiteral("漏油"), 50.5});
        exec(repair, {3, 11, QStringLiteral("SB-1"), QStringLiteral("数控车床"), QStringLiteral("2025-02-10"),
                      QStringLiteral("大修"), QStringLiteral("换刀架"), 7});
        exec(repair, {4, 13, QStringLiteral("SB-3"), QStringLiteral("旧钻床"), QStringLiteral("2025-03-05"),
                      QStringLiteral("报废前检修"), QStringLiteral("停用"), 1});
        const QString part = QStringLiteral("insert into T_WXdetail(F_mainID, F_PJcode, F_PJname, F_amount, "
                                            "F_price, F_totalprice) values(?, ?, ?, ?, 10, ?)");
        // Repair 1 gets parts A, B and C, and repair 2 gets D. Each has amount 2, price 10 and
        // total 20.
        for (const auto& [group, code] : {std::pair{1, "A"}, {1, "B"}, {1, "C"}, {2, "D"}})
            exec(part, {group, QString::fromLatin1(code), QStringLiteral("配件") + QString::fromLatin1(code),
                        2, 20});
    }

    void exec(const QString& sql, const QVariantList& params = {}) {
        // On failure the message is the statement itself, not the database error.
        QVERIFY2(data.db().execute(sql, params), qPrintable(sql));
    }
    // Returns the first column of the first result row as an integer, which suits the count(*)
    // queries below.
    qint64 count(const QString& sql) { return data.db().scalar(sql).toLongLong(); }

    std::unique_ptr<EventManagerWindow> window(EventKind::Id kind) {
        auto w = std::make_unique<EventManagerWindow>(data, kind);
        w->show();
        w->activateWindow();
        // QVERIFY returns a bare value-less return, so it sits in a lambda inside a function that
        // returns the window.
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            QVERIFY(w->waitUntilLoaded());
        }();
        return w;
    }
};

// Reads rows 0 to count() - 1. Each row must already be loaded for record() to carry its code.
QStringList codes(EventManagerWindow& w) {
    QStringList list;
    for (int row = 0; row < w.count(); ++row)
        list << w.model()->record(row).value(QStringLiteral("F_SETcode")).toString();
    return list;
}

} // namespace

void TestEventManagerWindow::listsByDatesTextAndValues() {
    Fixture f;
    auto w = f.window(EventKind::Id::Repair);
    QCOMPARE(w->objectName(), QStringLiteral("TfrmSetWXman"));
    QCOMPARE(w->windowTitle(), QStringLiteral("设备维修记录管理"));
    // This month, by date; the retired item's repair is not listed.
    QCOMPARE(codes(*w), (QStringList{QStringLiteral("SB-1"), QStringLiteral("SB-2")}));
    QCOMPARE(w->countText(), QStringLiteral("记录数：2"));
    // The sum role on the price column totals the listed rows only: 100 + 50.5 = 150.5. Repairs 3
    // and 4 do not count.
    const int price = int(w->model()->table().columns().indexOf(QStringLiteral("F_WXprice")));
    QCOMPARE(w->model()->headerData(price, Qt::Horizontal, GridRoles::ColumnSumRole).toDouble(), 150.5);
    // The current record's parts.
    QCOMPARE(w->partsGrid()->rowCount(), 3);

    // "全部" first, then each value once, those outside the dates included.
    EventValueListModel* values = w->valueList();
    QCOMPARE(values->data(values->index(0, 1)).toString(), QStringLiteral("全部"));
    // Two values remain: repair 3's 大修 repeats repair 1's, and the flagged item's 报废前检修 is not
    // counted.
    QCOMPARE(values->valueCount(), 2);
    // The order of the two values is not fixed by the test, so the row of 大修 is found: row 1 if it
    // is the first value, otherwise row 2.
    const int major = values->valueAt(1) == QStringLiteral("大修") ? 1 : 2;
    w->valueView()->setCurrentIndex(values->index(major, 1));
    QVERIFY(w->waitUntilLoaded());
    // Only repair 1 is both 大修 and inside the dates. Repair 3 is outside them.
    QCOMPARE(codes(*w), QStringList{QStringLiteral("SB-1")});
    w->valueView()->setCurrentIndex(values->index(0, 1));

    // Both ends unticked: every date.
    w->fromBox()->setChecked(false);
    w->toBox()->setChecked(false);
    QVERIFY(w->waitUntilLoaded());
    // Repairs 1 to 3 are listed; repair 4 still is not.
    QCOMPARE(w->count(), 3);

    // Typing filters at each keystroke, the text taken literally; Delete there edits the text.
    w->searchFieldBox()->setCurrentText(QStringLiteral("故障描述"));
    // Each key press filters the list. Only SB-1's row is expected to match "0%".
    QTest::keyClicks(w->searchTextBox(), QStringLiteral("0%"));
    QVERIFY(w->waitUntilLoaded());
    QCOMPARE(codes(*w), QStringList{QStringLiteral("SB-1")});
    w->searchTextBox()->setCursorPosition(0);
    // With the cursor at the start, Delete removes the "0" from the text. It must not ask to
    // delete a record, which the empty message list confirms.
    QTest::keyClick(w->searchTextBox(), Qt::Key_Delete);
    QCOMPARE(w->searchTextBox()->text(), QStringLiteral("%"));
    QVERIFY(f.messages.shown().isEmpty());
    // Choosing another field empties the text.
    w->searchFieldBox()->setCurrentText(QStringLiteral("维修描述"));
    QVERIFY(w->searchTextBox()->text().isEmpty());
}

void TestEventManagerWindow::deleteTakesTheRepairWithItsParts() {
    Fixture f;
    auto w = f.window(EventKind::Id::Repair);
    // Scripts the answer to the next question. The first remove() asks about repair 1 and leaves
    // all four rows.
    f.messages.answer(2);
    w->remove();
    QCOMPARE(f.messages.lastText(),
             QStringLiteral("真的要删除当前设备名称 为 数控车床 维修日期为“2025-03-01”的维修记录吗？"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXmain")), 4);
    // The Delete key on the grid then removes repair 1 together with its three parts, leaving only
    // part D.
    QTest::keyClick(w->grid()->view(), Qt::Key_Delete);
    QVERIFY(w->waitUntilLoaded());
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXmain where F_mainID = 1")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXdetail where F_mainID = 1")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXdetail")), 1);
    QCOMPARE(codes(*w), QStringList{QStringLiteral("SB-2")});

    // A parts row goes at once, after asking.
    QCOMPARE(w->partsGrid()->rowCount(), 1);
    // The first call asks about D and deletes it. The second finds no parts and reports the empty
    // table.
    w->removePart();
    QCOMPARE(f.messages.lastText(), QStringLiteral("真的要删除当前配件名称为“配件D”的配件记录吗？"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXdetail")), 0);
    w->removePart();
    QCOMPARE(f.messages.lastText(), QStringLiteral("此表为空，没有记录需要删除！"));
}

void TestEventManagerWindow::addingGoesToTheNewRecord() {
    Fixture f;
    auto w = f.window(EventKind::Id::Accident);
    QCOMPARE(w->count(), 0);
    // With no accident rows, modify reports the empty table instead of opening a dialog.
    w->modify();
    QCOMPARE(f.messages.lastText(), QStringLiteral("此表为空，没有记录需要修改！"));
    f.exec(QStringLiteral("insert into T_SGrec(F_SETid, F_SETcode, F_SETname, F_SGdate, F_SSprice) "
                          "values(12, 'SB-2', '立式铣床', '2025-03-02', 1)"));
    w->refreshList();
    QVERIFY(w->waitUntilLoaded());
    // The handler is registered before Ctrl+A opens the dialog. It fills the code and name and
    // saves.
    whenShown<EventEditDialog>([](EventEditDialog& dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("TfrmSetSGedit"));
        dialog.continuousBox()->setChecked(false);
        qobject_cast<QLineEdit*>(dialog.box(QStringLiteral("F_SETcode")))->setText(QStringLiteral("SB-1"));
        qobject_cast<QLineEdit*>(dialog.box(QStringLiteral("F_SETname")))->setText(QStringLiteral("车床"));
        QVERIFY(dialog.save());
    });
    QTest::keyClick(w->grid()->view(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(w->waitUntilLoaded());
    QCOMPARE(w->count(), 2);
    QCOMPARE(w->currentRecord().value(QStringLiteral("F_SETcode")).toString(), QStringLiteral("SB-1"));
    // After the save the list holds two rows, and the new SB-1 record becomes current at row 1.
    QCOMPARE(w->currentRow(), 1);
}

// Approve then revoke: the approver empty and the no-date value again, shown empty; an approved change
// is neither modified nor deleted.
void TestEventManagerWindow::approvalTogglesAndGuardsTheChange() {
    Fixture f;
    // The change starts with an empty approver and the fixed F_PZdate value.
    f.exec(QStringLiteral(
        "insert into T_BGrec(F_setID, F_SETcode, F_SETname, F_STdate, F_BGitem, F_PZemp, "
        "F_PZdate) values(11, 'SB-1', '数控车床', '2025-03-03', '设备状态', '', '1900-08-14')"));
    auto w = f.window(EventKind::Id::Change);
    QCOMPARE(w->action(QStringLiteral("申请"))->text(), QStringLiteral("申请"));
    QAction* approve = w->action(QStringLiteral("批准"));
    // Approving sets the approver to the signed-in user and changes the action's text to 撤消.
    w->toggleApproval();
    QCOMPARE(approve->text(), QStringLiteral("撤消"));
    QCOMPARE(f.data.db().scalar(QStringLiteral("select F_PZemp from T_BGrec")).toString(),
             QStringLiteral("admin"));
    // While the change is approved, both modify and remove refuse with their own message, and the
    // row stays.
    w->modify();
    QCOMPARE(f.messages.lastText(), QStringLiteral("此变更已经经过批准，不能修改！"));
    w->remove();
    QCOMPARE(f.messages.lastText(), QStringLiteral("此变更已经经过批准，不能删除！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_BGrec")), 1);

    // Revoking restores the empty approver and the fixed date. The grid shows that date as an
    // empty cell.
    w->toggleApproval();
    QCOMPARE(approve->text(), QStringLiteral("批准"));
    QCOMPARE(f.count(QStringLiteral(
                 "select count(*) from T_BGrec where F_PZemp = '' and F_PZdate = '1900-08-14'")),
             1);
    const int column = w->grid()->columnOfField(QStringLiteral("F_PZdate"));
    QVERIFY(w->grid()->model()->data(w->grid()->model()->index(0, column)).toString().isEmpty());
}

void TestEventManagerWindow::rightsHideCommandsAndTheirKeys() {
    Fixture f;
    // Signs in a user given only {210}. The four commands are hidden.
    f.signIn(QStringLiteral("clerk"), {210});
    auto w = f.window(EventKind::Id::Repair);
    for (const QString& name :
         {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("导出")})
        QVERIFY2(!w->action(name)->isVisible(), qPrintable(name));
    // Neither the keys nor the direct remove() may do anything: no message is shown and all four
    // repairs remain.
    QTest::keyClick(w->grid()->view(), Qt::Key_Delete);
    QTest::keyClick(w->grid()->view(), Qt::Key_E, Qt::ControlModifier);
    w->remove();
    QVERIFY(f.messages.shown().isEmpty());
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXmain")), 4);
    // Moving stays allowed.
    QTest::keyClick(w->grid()->view(), Qt::Key_End);
    QCOMPARE(w->currentRow(), 1);
}

void TestEventManagerWindow::exportWritesEveryListedRow() {
    Fixture f;
    // Adds 300 repairs on item 12 on 03-15 with prices 0 to 299. The list then has the two fixture
    // repairs plus these, 302 in all.
    for (int i = 0; i < 300; ++i)
        f.exec(QStringLiteral("insert into T_WXmain(F_setID, F_SETcode, F_SETname, F_WXdate, F_WXprice) "
                              "values(12, ?, '立式铣床', '2025-03-15', ?)"),
               {QStringLiteral("SB-2"), i});
    auto w = f.window(EventKind::Id::Repair);
    QCOMPARE(w->count(), 302);
    QString opened;
    // The hook points the export at the fixture's folder. It swaps the opener for one that records
    // the path and reports success, so nothing is opened.
    w->configureExport = [&](GridExporter& exporter) {
        exporter.setFolder(f.dir.path());
        exporter.setOpener([&opened](const QString& path) {
            opened = path;
            return true;
        });
    };
    w->exportList();
    const SheetReader reader(opened);
    QVERIFY(reader.isValid());
    QCOMPARE(reader.sheetName(), QStringLiteral("设备维修记录列表"));
    const int code = w->grid()->columnOfField(QStringLiteral("F_SETcode"));
    const int price = w->grid()->columnOfField(QStringLiteral("F_WXprice"));
    // Turns a zero-based column and a one-based row into a cell name: column 0, row 1 gives "A1".
    // It covers only the first 26 columns.
    const auto ref = [](int column, int row) { return QString(QChar(u'A' + column)) + QString::number(row); };
    // Row 1 holds the headings, so list row r sits on sheet row r + 2.
    QCOMPARE(reader.cell(ref(code, 1)).text, QStringLiteral("设备编号"));
    for (int row = 0; row < w->count(); ++row) {
        const QVariantMap record = w->model()->record(row);
        // An empty record means the row is not loaded yet. The test requests data at that row and
        // waits for the model before comparing.
        if (record.isEmpty()) {
            w->model()->data(w->model()->index(row, 0));
            QVERIFY(w->model()->waitUntilLoaded());
        }
        QCOMPARE(reader.cell(ref(code, row + 2)).text,
                 w->model()->record(row).value(QStringLiteral("F_SETcode")).toString());
        QCOMPARE(reader.cell(ref(price, row + 2)).text.toDouble(),
                 w->model()->record(row).value(QStringLiteral("F_WXprice")).toDouble());
    }
    // Nothing may follow the last listed row.
    QVERIFY(!reader.has(ref(code, w->count() + 2)));
}

void TestEventManagerWindow::grabPictures() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    // Runs only when the variable names a folder; otherwise the test is skipped.
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the windows");
    QDir().mkpath(out);
    for (const EventKind::Id id : EventKind::all()) {
        // A fresh fixture for each kind, with one change, one maintenance with a part and one
        // accident, so every window shows a row.
        Fixture f;
        f.exec(QStringLiteral(
            "insert into T_BGrec(F_setID, F_SETcode, F_SETname, F_STdate, F_BGitem, F_BGbegin, "
            "F_BGend, F_STemp, F_PZemp, F_PZdate) values(11, 'SB-1', '数控车床', '2025-03-03', "
            "'使用部门', '\\\\生产部', '\\\\二车间', '王工', '', '1900-08-14')"));
        f.exec(
            QStringLiteral("insert into T_BYmain(F_mainID, F_setID, F_SETcode, F_SETname, F_BYdate, F_name, "
                           "F_BYitem, F_DJdate, F_JHtime, F_BYemp) values(1, 11, 'SB-1', '数控车床', "
                           "'2025-03-08', '一级保养', '润滑', 30, 4, '李师傅')"));
        f.exec(QStringLiteral("insert into T_BYdetail(F_mainID, F_PJcode, F_PJname, F_amount, F_price, "
                              "F_totalprice) values(1, 'PJ-9', '润滑油', 2, 35, 70)"));
        f.exec(QStringLiteral(
            "insert into T_SGrec(F_SETid, F_SETcode, F_SETname, F_SGdate, F_SGjibie, F_SGtype, "
            "F_SSprice, F_memo1) values(12, 'SB-2', '立式铣床', '2025-03-12', '一般', '操作失误', "
            "1234.5, '夹具松脱')"));
        auto w = f.window(id);
        w->resize(1100, 640);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Each picture is named after the window's objectName.
        QVERIFY(w->grab().save(out + QLatin1Char('/') + w->objectName() + QStringLiteral(".png")));
    }
}

QTEST_MAIN(TestEventManagerWindow)
#include "tst_eventmanagerwindow.moc"
