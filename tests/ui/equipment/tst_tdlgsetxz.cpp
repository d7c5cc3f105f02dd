/*
 * Exercises the equipment picker TDLGsetXZ on a tree of four type nodes and five items, one of
 * them retired. Filtering by type, by search box and by in-use status can each be told apart. The
 * Fixture seeds the tree and items and opens a picker prepared with a starting code, and listed()
 * reads the codes in the picker's record set. The tests check when the list reruns, which code
 * each way of closing leaves in chosenCode(), and the footer totals. They also add an item through
 * an injected edit-form opener and tree chooser.
 */
#include "app/DataModule.h"
#include "app/NumberFormat.h"
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeView.h"
#include "common/DataGrid.h"
#include "db/RecordSet.h"
#include "equipment/TDLGsetXZ.h"
#include "equipment/TfrmSETedit.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The equipment picker as an event form uses it: the type tree and the search boxes narrow the list
// of items in use, the way it closes decides the code it returns, and "新增单位" adds an item through
// the edit form opened from outside the main window.
class TestTDLGsetXZ : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listFollowsTheChosenType_data();
    void listFollowsTheChosenType();
    void onlyTheQueryAndANodeDoubleClickRunTheList();
    void closingDecidesTheCode_data();
    void closingDecidesTheCode();
    void footerShowsTotalsInTheSessionFormats();
    void addingOpensTheEditFormFromOutside();
    void grabPicture();
};

namespace {

struct Fixture {
    TestDatabase base;
    DataModule data{base.folder, base.messages};

    Fixture() {
        QVERIFY(base.isValid());
        QVERIFY(data.connect() == DataModule::OpenResult::Opened);
        // The settings list is sized to Session::SettingCount and only entries 11 to 13 are
        // filled. The footer test builds its expected texts from session.formatA() and formatB(),
        // so it never spells the formats out.
        QStringList settings(Session::SettingCount);
        settings[11] = QStringLiteral("2");
        settings[12] = QStringLiteral("1");
        settings[13] = QStringLiteral("3");
        data.session().setSettings(settings);
        // Node 002's name begins with node 001's name yet is a sibling, which the type filter must
        // keep apart; 001001 lies below 001.
        typeNode(QStringLiteral("001"), QStringLiteral("机床"), QStringLiteral("\\\\机床"));
        typeNode(QStringLiteral("001001"), QStringLiteral("车床"), QStringLiteral("\\\\机床\\车床"));
        typeNode(QStringLiteral("002"), QStringLiteral("机床附件"), QStringLiteral("\\\\机床附件"));
        typeNode(QStringLiteral("003"), QStringLiteral("运输"), QStringLiteral("\\\\运输"));
        // Amounts and values are picked so the in-use footer totals are distinct; retired A-02 is
        // left out of every list and total.
        item(QStringLiteral("A-01"), QStringLiteral("铣床"), QStringLiteral("\\\\机床"), false, 1, 1000,
             1000);
        item(QStringLiteral("A-02"), QStringLiteral("旧铣床"), QStringLiteral("\\\\机床"), true, 4, 9000,
             9000);
        item(QStringLiteral("C-01"), QStringLiteral("车床"), QStringLiteral("\\\\机床\\车床"), false, 2.5,
             2500, 2600);
        item(QStringLiteral("P-01"), QStringLiteral("夹具"), QStringLiteral("\\\\机床附件"), false, 1, 300,
             300);
        item(QStringLiteral("T-01"), QStringLiteral("叉车"), QStringLiteral("\\\\运输"), false, 1, 50000,
             50000);
    }

    void typeNode(const QString& code, const QString& name, const QString& path) {
        QVERIFY(data.db().execute(
            QStringLiteral(
                "insert into t_treecode(F_code, F_name, F_likecode, F_flag) values(?, ?, ?, 'type')"),
            {code, name, path}));
    }
    void item(const QString& code, const QString& name, const QString& type, bool retired, double amount,
              double originValue, double total) {
        QVERIFY(data.db().execute(
            QStringLiteral("insert into SETs(F_code, F_name, F_type, F_useFlag, F_amount, F_OriginValue, "
                           "F_totalprice) values(?, ?, ?, ?, ?, ?, ?)"),
            {code, name, type, retired ? 1 : 0, amount, originValue, total}));
    }

    // The code given to prepare() is what chosenCode() returns when the picker closes without
    // choosing a row, as the X-9 rows show.
    std::unique_ptr<TDLGsetXZ> picker(const QString& code = {}) {
        auto p = std::make_unique<TDLGsetXZ>(data);
        p->prepare(code);
        p->show();
        return p;
    }
};

QStringList listed(const TDLGsetXZ& picker) {
    QStringList codes;
    for (int row = 0; row < picker.records().rowCount(); ++row)
        codes << picker.records().value(row, QStringLiteral("F_code")).toString();
    return codes;
}

// Takes the first node with the path, or an invalid index when none has it.
QModelIndex nodeIndex(const TDLGsetXZ& picker, const QString& path) {
    const QList<QStandardItem*> nodes = picker.tree()->codes().nodesWithPath(path);
    return nodes.isEmpty() ? QModelIndex() : nodes.first()->index();
}

// The single click makes the index current first, so the double click acts on that row or node.
void doubleClick(QAbstractItemView* view, const QModelIndex& index) {
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Every item but retired A-02; the picker lists exactly these before any type is chosen.
const QStringList everyItemInUse{QStringLiteral("A-01"), QStringLiteral("C-01"), QStringLiteral("P-01"),
                                 QStringLiteral("T-01")};

} // namespace

void TestTDLGsetXZ::listFollowsTheChosenType_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");

    // The root path covers every type, so all items in use are listed.
    QTest::newRow("the root") << QStringLiteral("\\\\") << everyItemInUse;
    // 机床附件 begins with 机床 yet is a sibling, so P-01 must not appear; C-01 comes in through the
    // child type 车床.
    QTest::newRow("a type with the type below it, not the sibling named alike")
        << QStringLiteral("\\\\机床") << QStringList{QStringLiteral("A-01"), QStringLiteral("C-01")};
    QTest::newRow("a type below another")
        << QStringLiteral("\\\\机床\\车床") << QStringList{QStringLiteral("C-01")};
    QTest::newRow("a type without children")
        << QStringLiteral("\\\\运输") << QStringList{QStringLiteral("T-01")};
}

void TestTDLGsetXZ::listFollowsTheChosenType() {
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    Fixture f;
    auto picker = f.picker();
    QCOMPARE(listed(*picker), everyItemInUse);
    // The tree opens with its root expanded.
    QVERIFY(picker->tree()->isExpanded(picker->tree()->codes().root()->index()));

    const QModelIndex node = nodeIndex(*picker, path);
    QVERIFY(node.isValid());
    // Making a node current changes nothing by itself; the query button reruns the list with that
    // node.
    picker->tree()->setCurrentIndex(node);
    picker->queryButton()->click();
    QCOMPARE(listed(*picker), expected);
}

void TestTDLGsetXZ::onlyTheQueryAndANodeDoubleClickRunTheList() {
    Fixture f;
    auto picker = f.picker();
    QVERIFY(QTest::qWaitForWindowActive(picker.get()));

    // Typing in a search box leaves the list as it was.
    QTest::keyClicks(picker->codeBox(), QStringLiteral("C"));
    QCOMPARE(listed(*picker), everyItemInUse);

    // The double click reruns the list with both the node and the pending code text C. C-01 is the
    // only in-use item under 机床 whose code matches.
    doubleClick(picker->tree(), nodeIndex(*picker, QStringLiteral("\\\\机床")));
    QCOMPARE(listed(*picker), QStringList{QStringLiteral("C-01")});

    // Enter in a search box runs the query rather than choosing a row.
    picker->codeBox()->clear();
    // The 机床 node is still current, so A keeps only A-01, and the picker stays open.
    picker->codeBox()->setFocus();
    QTest::keyClicks(picker->codeBox(), QStringLiteral("A"));
    QTest::keyClick(picker->codeBox(), Qt::Key_Return);
    QCOMPARE(listed(*picker), QStringList{QStringLiteral("A-01")});
    QVERIFY(picker->isVisible());
}

void TestTDLGsetXZ::closingDecidesTheCode_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");

    QTest::newRow("cancel") << QStringLiteral("cancel") << QStringLiteral("X-9");
    QTest::newRow("OK") << QStringLiteral("ok") << QStringLiteral("C-01");
    // OK over an empty list keeps the starting code, just like cancel.
    QTest::newRow("OK over an empty list") << QStringLiteral("ok on empty") << QStringLiteral("X-9");
    QTest::newRow("double click on a row") << QStringLiteral("double click") << QStringLiteral("C-01");
}

void TestTDLGsetXZ::closingDecidesTheCode() {
    QFETCH(QString, how);
    QFETCH(QString, expected);
    Fixture f;
    auto picker = f.picker(QStringLiteral("X-9"));
    QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
    // Row 1 in code order is C-01, the row that OK and the double click should return.
    picker->grid()->setCurrentSourceRow(1);

    if (how == QStringLiteral("cancel")) {
        picker->cancelButton()->click();
    } else if (how == QStringLiteral("ok")) {
        picker->okButton()->click();
    } else if (how == QStringLiteral("ok on empty")) {
        picker->nameBox()->setText(QStringLiteral("没有这种设备"));
        // Rerunning with a name no item has empties the list before OK is pressed.
        QVERIFY(picker->query());
        QCOMPARE(picker->records().rowCount(), 0);
        picker->okButton()->click();
    } else {
        doubleClick(picker->grid()->view(), picker->grid()->model()->index(1, 0));
    }
    // Every way of closing hides the picker; only whether the chosen row or the starting code
    // comes back differs.
    QVERIFY(!picker->isVisible());
    QCOMPARE(picker->chosenCode(), expected);
}

void TestTDLGsetXZ::footerShowsTotalsInTheSessionFormats() {
    Fixture f;
    auto picker = f.picker();
    const Session& session = f.data.session();
    DataGrid* grid = picker->grid();
    QCOMPARE(grid->column(0).caption, QStringLiteral("设备编号"));
    QCOMPARE(grid->footerText(0), QStringLiteral("合  计"));
    // In-use sums: origin 1000+2500+300+50000 = 53800, amount 1+2.5+1+1 = 5.5, and total
    // 1000+2600+300+50000 = 53900. Retired A-02 counts in none of them.
    QCOMPARE(grid->footerText(grid->columnOfField(QStringLiteral("F_OriginValue"))),
             NumberFormat::format(53800, session.formatB()));
    QCOMPARE(grid->footerText(grid->columnOfField(QStringLiteral("F_amount"))),
             NumberFormat::format(5.5, session.formatA()));
    QCOMPARE(grid->footerText(grid->columnOfField(QStringLiteral("F_totalprice"))),
             NumberFormat::format(53900, session.formatB()));
    // Unit price gets no total, so its footer stays empty.
    QCOMPARE(grid->footerText(grid->columnOfField(QStringLiteral("F_price"))), QString());
}

void TestTDLGsetXZ::addingOpensTheEditFormFromOutside() {
    Fixture f;
    auto picker = f.picker();
    QStringList chooserCalls;
    // The chooser set on the picker reaches the edit form it opens, whose type button calls it.
    picker->setTreeChooser([&chooserCalls](TreeCodeKind kind, const QString& current) {
        chooserCalls << kind.caption() + QLatin1Char(':') + current;
        return QStringLiteral("\\\\运输");
    });
    bool opened = false;
    // The opener receives the edit form and drives it as an operator would. Outside the main
    // window the form hides continuous adding and closes on save.
    picker->setEditOpener([&](TfrmSETedit& form) {
        opened = true;
        form.prepare(EditMode::Add);
        form.show();
        QVERIFY(form.continuousBox()->isHidden());
        form.codeBox()->setText(QStringLiteral("N-01"));
        form.nameBox()->setText(QStringLiteral("新叉车"));
        form.typeButton()->click();
        QVERIFY(form.save());
        QVERIFY(!form.isVisible());
    });

    picker->addButton()->click();
    QVERIFY(opened);
    // The chooser saw the new form's empty type box, named by its caption 设备类型.
    QCOMPARE(chooserCalls, QStringList{QStringLiteral("设备类型:")});
    // Adding does not rerun the picker's list; the new item shows only after query().
    QCOMPARE(listed(*picker), everyItemInUse);
    QVERIFY(picker->query());
    QCOMPARE(listed(*picker),
             (QStringList{QStringLiteral("A-01"), QStringLiteral("C-01"), QStringLiteral("N-01"),
                          QStringLiteral("P-01"), QStringLiteral("T-01")}));
    // Row 2 in code order is N-01, stored with the type the chooser returned.
    QCOMPARE(picker->records().value(2, QStringLiteral("F_type")).toString(), QStringLiteral("\\\\运输"));
}

void TestTDLGsetXZ::grabPicture() {
    // Pictures are written only when TRSETS_GRAB_DIR is set; otherwise the test is skipped.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write a picture of the picker");
    QDir().mkpath(out);
    Fixture f;
    auto picker = f.picker();
    QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
    picker->tree()->setCurrentIndex(nodeIndex(*picker, QStringLiteral("\\\\机床")));
    QVERIFY(picker->grab().save(out + QStringLiteral("/equipment-picker.png")));
}

QTEST_MAIN(TestTDLGsetXZ)
#include "tst_tdlgsetxz.moc"
