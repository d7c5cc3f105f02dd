/*
 * Drives the equipment query dialog TDLGsetCX against four items. Their departments, retirement
 * flags and purchase dates are chosen so that each filter keeps a different subset. A Fixture
 * builds the database and sets the clock to 2025-03-14, which decides the dialog's default date
 * ranges. found() runs the SqlStatement the dialog builds and returns the matching codes in code
 * order. Data-driven rows carry a Setup callback that adjusts the dialog or the session between
 * construction and statement(). Closing goes through buildEquipmentQuery(), so the closing action
 * is queued on a timer.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/FilledComboBox.h"
#include "db/LikePattern.h"
#include "equipment/EquipmentQuery.h"
#include "equipment/TDLGsetCX.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The equipment query dialog as the main window's "高级查找..." uses it: its starting dates, the
// statement its controls build (run against a few items), and the buttons and keys that close it.
class TestTDLGsetCX : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void datesStartWithTheMonthSoFarAndWaitForTheirRangeBox();
    void conditionsFollowTheControlsAfterTheDepartment();
    void statementSelectsTheItems_data();
    void statementSelectsTheItems();
    void buttonsAndKeysClose_data();
    void buttonsAndKeysClose();
    void enterMovesToTheNextBox();
    void pickButtonsAndDropDowns();
    void grabPicture();
};

namespace {

// Each test builds its own Fixture, so it starts from a fresh database holding the same four
// items.
struct Fixture {
    TestDatabase base;
    DataModule data{base.folder, base.messages};

    Fixture() {
        QVERIFY(base.isValid());
        QVERIFY(data.connect() == DataModule::OpenResult::Opened);
        // Set to 2025-03-14 so the default ranges are predictable: from dates start at 2025-03-01
        // and to dates at 2025-03-14.
        data.clock().fix(QDateTime(QDate(2025, 3, 14), QTime(9, 30)));
        // The items split differently under each filter. B-01's department begins with A-01's
        // department text without lying under it. A-02 is the only retired item and lies below
        // A-01's department. B-01 is the only purchase before March.
        item(QStringLiteral("A-01"), QStringLiteral("\\\\生产部"), false, QStringLiteral("2025-03-01"));
        item(QStringLiteral("A-02"), QStringLiteral("\\\\生产部\\一车间"), true,
             QStringLiteral("2025-03-10"));
        item(QStringLiteral("B-01"), QStringLiteral("\\\\生产部门"), false, QStringLiteral("2025-02-20"));
        item(QStringLiteral("C-01"), QStringLiteral("\\\\行政部"), false, QStringLiteral("2025-03-02"));
    }

    // Stores retired as F_useFlag 1 and in use as 0, which the 正常使用 and 停  用 rows rely on.
    void item(const QString& code, const QString& dept, bool retired, const QString& buyDate) {
        QVERIFY(data.db().execute(
            QStringLiteral("insert into SETs(F_code, F_useDept, F_useFlag, F_buyDate) values(?, ?, ?, ?)"),
            {code, dept, retired ? 1 : 0, buyDate}));
    }

    // Appends ORDER BY F_code to the dialog's text, so the built statement must end where an ORDER
    // BY can follow. The sorted codes then compare directly with the expected lists.
    QStringList found(const SqlStatement& statement) {
        QStringList codes;
        QSqlQuery q = data.db().run(statement.text + QStringLiteral(" ORDER BY F_code"), statement.params);
        // A failing statement becomes a one-element list carrying the database error, so QCOMPARE
        // prints that error instead of a bare empty list.
        if (!q.isActive())
            return {QStringLiteral("failed: ") + data.db().lastError()};
        while (q.next())
            codes << q.value(QStringLiteral("F_code")).toString();
        return codes;
    }
};

using Setup = std::function<void(TDLGsetCX&, Session&)>;

} // namespace

void TestTDLGsetCX::datesStartWithTheMonthSoFarAndWaitForTheirRangeBox() {
    Fixture f;
    TDLGsetCX dialog(f.data);
    QVERIFY(dialog.allButton()->isChecked());
    for (QCheckBox* range : {dialog.buyDateBox(), dialog.beginDateBox()})
        QVERIFY(!range->isChecked());
    // Both from boxes start on the first day of the clock's month.
    for (CheckedDateEdit* from : {dialog.buyFromBox(), dialog.beginFromBox()})
        QCOMPARE(from->value(), QDate(2025, 3, 1));
    // Both to boxes start on the clock's own day.
    for (CheckedDateEdit* to : {dialog.buyToBox(), dialog.beginToBox()})
        QCOMPARE(to->value(), QDate(2025, 3, 14));

    // Ticking one range box enables only that range's pair. Each CheckedDateEdit's own check box
    // is disabled along with its date edit while its range box is off.
    dialog.buyDateBox()->setChecked(true);
    QVERIFY(dialog.buyFromBox()->dateEdit()->isEnabled());
    QVERIFY(dialog.buyToBox()->dateEdit()->isEnabled());
    QVERIFY(!dialog.beginFromBox()->dateEdit()->isEnabled());
    QVERIFY(!dialog.beginToBox()->checkBox()->isEnabled());
    dialog.buyDateBox()->setChecked(false);
    QVERIFY(!dialog.buyFromBox()->dateEdit()->isEnabled());
    QVERIFY(!dialog.buyToBox()->checkBox()->isEnabled());
}

void TestTDLGsetCX::conditionsFollowTheControlsAfterTheDepartment() {
    Fixture f;
    // Set before the dialog exists; its subtree condition leads the parameter list checked below.
    f.data.session().operatorDept = QStringLiteral("\\\\生产部");
    TDLGsetCX dialog(f.data);
    dialog.codeBox()->setText(QStringLiteral("c"));
    dialog.nameBox()->setText(QStringLiteral("n"));
    dialog.jsCodeBox()->setText(QStringLiteral("j"));
    dialog.typeBox()->setText(QStringLiteral("t"));
    dialog.specBox()->setText(QStringLiteral("s"));
    dialog.factoryBox()->setText(QStringLiteral("f"));
    dialog.addressBox()->setText(QStringLiteral("a"));
    dialog.useDeptBox()->setText(QStringLiteral("d"));
    dialog.useStatusBox()->setEditText(QStringLiteral("st"));
    dialog.useEmpBox()->setEditText(QStringLiteral("ue"));
    dialog.operEmpBox()->setEditText(QStringLiteral("oe"));
    dialog.memo1Box()->setText(QStringLiteral("m1"));
    dialog.memo2Box()->setText(QStringLiteral("m2"));
    dialog.buyDateBox()->setChecked(true);
    dialog.beginDateBox()->setChecked(true);
    // With its from box unticked, the start-of-use range adds only an upper bound, so one date
    // parameter appears for it instead of two.
    dialog.beginFromBox()->setChecked(false);

    const SqlStatement statement = dialog.statement();
    // Parameters follow the controls' order after the department condition. Code, js code, use
    // department and the three combo boxes match as prefixes (text%), and the other texts match as
    // contains (%text%). Each upper date bound is passed as the day after the to date, so
    // 2025-03-14 becomes 2025-03-15.
    QVariantList expected =
        EquipmentQuery::subtreeCondition(QStringLiteral("F_useDept"), QStringLiteral("\\\\生产部")).params;
    expected << QVariantList{
        QStringLiteral("c%"),        QStringLiteral("%n%"),        QStringLiteral("j%"),
        QStringLiteral("%t%"),       QStringLiteral("%s%"),        QStringLiteral("%f%"),
        QStringLiteral("%a%"),       QStringLiteral("d%"),         QStringLiteral("st%"),
        QStringLiteral("ue%"),       QStringLiteral("oe%"),        QStringLiteral("%m1%"),
        QStringLiteral("%m2%"),      QStringLiteral("2025-03-01"), QStringLiteral("2025-03-15"),
        QStringLiteral("2025-03-15")};
    QCOMPARE(statement.params, expected);
    // No item meets every condition. An empty list, rather than a "failed:" entry, also shows that
    // the statement ran.
    QCOMPARE(f.found(statement), QStringList{});
}

void TestTDLGsetCX::statementSelectsTheItems_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");

    const QStringList all{QStringLiteral("A-01"), QStringLiteral("A-02"), QStringLiteral("B-01"),
                          QStringLiteral("C-01")};
    // Row names are the radio button captions; the expected lists follow the F_useFlag values the
    // Fixture stored.
    QTest::newRow("全  部") << Setup([](TDLGsetCX& d, Session&) { d.allButton()->setChecked(true); }) << all;
    QTest::newRow("正常使用") << Setup([](TDLGsetCX& d, Session&) {
        d.inUseButton()->setChecked(true);
    }) << QStringList{QStringLiteral("A-01"), QStringLiteral("B-01"), QStringLiteral("C-01")};
    QTest::newRow("停  用") << Setup([](TDLGsetCX& d, Session&) { d.retiredButton()->setChecked(true); })
                            << QStringList{QStringLiteral("A-02")};
    // Nothing is changed, so the purchase range box stays unticked and the dates filter nothing:
    // all four items come back.
    QTest::newRow("purchase dates ticked but their range not") << Setup([](TDLGsetCX&, Session&) {}) << all;
    // With only the upper bound, 2025-03-02 itself is included. A-01 (03-01), B-01 (02-20) and
    // C-01 (03-02) are kept, and A-02 (03-10) is not.
    QTest::newRow("purchase range with only the upper bound ticked") << Setup([](TDLGsetCX& d, Session&) {
        d.buyDateBox()->setChecked(true);
        d.buyFromBox()->setChecked(false);
        d.buyToBox()->setDate(QDate(2025, 3, 2));
    }) << QStringList{QStringLiteral("A-01"), QStringLiteral("B-01"), QStringLiteral("C-01")};
    // The default range 2025-03-01 to 2025-03-14 drops only B-01, bought on 2025-02-20.
    QTest::newRow("purchase range of the month so far")
        << Setup([](TDLGsetCX& d, Session&) { d.buyDateBox()->setChecked(true); })
        << QStringList{QStringLiteral("A-01"), QStringLiteral("A-02"), QStringLiteral("C-01")};
    // B-01's department text starts with the same characters but names a separate unit. A plain
    // text prefix would keep it, and the expected list leaves it out.
    QTest::newRow("department box: the unit and below, not a sibling named alike")
        << Setup([](TDLGsetCX& d, Session&) { d.useDeptBox()->setText(QStringLiteral("\\\\生产部")); })
        << QStringList{QStringLiteral("A-01"), QStringLiteral("A-02")};
    // Set after the dialog is built, so this row passes only if statement() reads the session when
    // it is called.
    QTest::newRow("operator's department")
        << Setup([](TDLGsetCX&, Session& s) { s.operatorDept = QStringLiteral("\\\\生产部"); })
        << QStringList{QStringLiteral("A-01"), QStringLiteral("A-02")};
    // The operator's department applies alongside the boxes. C-01 matches both the code and the
    // department box but lies outside the operator's unit, so nothing is found.
    QTest::newRow("operator's department whatever is entered") << Setup([](TDLGsetCX& d, Session& s) {
        s.operatorDept = QStringLiteral("\\\\生产部");
        d.useDeptBox()->setText(QStringLiteral("\\\\行政部"));
        d.codeBox()->setText(QStringLiteral("C"));
    }) << QStringList{};
}

void TestTDLGsetCX::statementSelectsTheItems() {
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    Fixture f;
    TDLGsetCX dialog(f.data);
    // Setup runs between construction and statement(), as an operator would adjust the dialog
    // before querying.
    setup(dialog, f.data.session());
    QCOMPARE(f.found(dialog.statement()), expected);
}

void TestTDLGsetCX::buttonsAndKeysClose_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");

    // Row names are the button captions and shortcuts; the how column picks the action the timer
    // below performs.
    QTest::newRow("查询(&P)") << QStringLiteral("query button") << true;
    QTest::newRow("关闭(&C)") << QStringLiteral("close button") << false;
    QTest::newRow("Ctrl+S") << QStringLiteral("ctrl+s") << true;
    QTest::newRow("Esc") << QStringLiteral("esc") << false;
}

void TestTDLGsetCX::buttonsAndKeysClose() {
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    Fixture f;
    TDLGsetCX dialog(f.data);
    dialog.codeBox()->setText(QStringLiteral("A-01"));
    // buildEquipmentQuery() returns only once the dialog closes, so the close action is queued on
    // a zero-delay timer that fires while the dialog is running.
    QTimer::singleShot(0, &dialog, [&] {
        if (how == QStringLiteral("query button"))
            dialog.queryButton()->click();
        else if (how == QStringLiteral("close button"))
            dialog.closeButton()->click();
        else if (how == QStringLiteral("ctrl+s"))
            QTest::keyClick(dialog.nameBox(), Qt::Key_S, Qt::ControlModifier);
        else
            QTest::keyClick(dialog.nameBox(), Qt::Key_Escape);
    });
    // An accepted close yields the built statement and a rejected one an empty statement, as the
    // next two checks require.
    const SqlStatement statement = dialog.buildEquipmentQuery();
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(statement.isEmpty(), !accepted);
    if (accepted)
        QCOMPARE(f.found(statement), QStringList{QStringLiteral("A-01")});
}

void TestTDLGsetCX::enterMovesToTheNextBox() {
    Fixture f;
    TDLGsetCX dialog(f.data);
    // Shown and made active first, because focus moves and key clicks need an active window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.codeBox()->setFocus();
    const QList<QWidget*> order{dialog.nameBox(), dialog.jsCodeBox(), dialog.typeBox(), dialog.specBox()};
    for (QWidget* next : order) {
        // Each Return moves focus one box along code, name, js code, type and spec without closing
        // the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QVERIFY(dialog.isVisible());
}

void TestTDLGsetCX::pickButtonsAndDropDowns() {
    Fixture f;
    TDLGsetCX dialog(f.data);
    QStringList calls;
    QString answer = QStringLiteral("\\\\机床");
    // The injected chooser records the kind's caption and the box's current text, then returns
    // answer in place of a tree dialog.
    dialog.setTreeChooser([&](TreeCodeKind kind, const QString& current) {
        calls << kind.caption() + QLatin1Char(':') + current;
        return answer;
    });
    dialog.typeBox()->setText(QStringLiteral("\\\\旧"));
    dialog.typeButton()->click();
    QCOMPARE(dialog.typeBox()->text(), QStringLiteral("\\\\机床"));
    // An empty answer counts as no choice, so the department box keeps its text.
    answer.clear();
    dialog.useDeptBox()->setText(QStringLiteral("\\\\行政部"));
    dialog.deptButton()->click();
    QCOMPARE(dialog.useDeptBox()->text(), QStringLiteral("\\\\行政部"));
    QCOMPARE(calls, (QStringList{QStringLiteral("设备类型:\\\\旧"), QStringLiteral("部门机构:\\\\行政部")}));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Inserted after the dialog is shown. The combo stays empty until it takes focus and then
    // lists the new name, so its items are read on focus rather than at construction.
    QVERIFY(
        f.data.db().execute(QStringLiteral("insert into t_code(F_type, F_name) values('useemp', '王五')")));
    QCOMPARE(dialog.useEmpBox()->count(), 0);
    dialog.useEmpBox()->setFocus();
    QVERIFY(dialog.useEmpBox()->findText(QStringLiteral("王五")) >= 0);
}

void TestTDLGsetCX::grabPicture() {
    // Pictures are written only when TRSETS_GRAB_DIR is set; otherwise the test is skipped.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write a picture of the dialog");
    QDir().mkpath(out);
    Fixture f;
    TDLGsetCX dialog(f.data);
    dialog.buyDateBox()->setChecked(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(out + QStringLiteral("/equipment-query.png")));
}

QTEST_MAIN(TestTDLGsetCX)
#include "tst_tdlgsetcx.moc"
