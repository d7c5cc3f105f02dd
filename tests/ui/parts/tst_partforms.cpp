/*
 * Tests the part edit form and the stock receipt and return dialog as an operator drives them,
 * over a fixture signed in as admin with settings loaded. CatalogueCursor lists part ids from the
 * goods table in code order and is the record cursor the edit form navigates and repositions after
 * a save. The tests cover how each form mode sets the caption, continuous-add box, navigator and
 * stock box, and the save checks that refuse, show a message and move focus. They also check that
 * editing leaves stock changed meanwhile by a receipt, that a return beyond stock is refused with
 * the dialog kept open, and that Escape asks before closing.
 */
#include "app/DataModule.h"
#include "common/ExitQuestion.h"
#include "common/FilledComboBox.h"
#include "common/NumberEdit.h"
#include "common/RecordNavigator.h"
#include "db/RecordCursor.h"
#include "parts/StockMovements.h"
#include "parts/TDLGgoodJTH.h"
#include "parts/TfrmGoodEdit.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"
#include "support/ui/OperatorTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

// The part edit form and the receipt and return dialog as the operator uses them: typing, the checks
// with the focus on the box to correct, the stock box by mode, a movement refused with the dialog left
// open, and the rows read back.
class TestPartForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editFormFollowsTheMode_data();
    void editFormFollowsTheMode();
    void addingChecksFocusesAndSaves();
    void editSavesTheCurrentPartButNotItsStock();
    void movementDialogRecordsAndStaysOpenWhenRefused();
    void escapeAsksBeforeLeaving();
    void grabPictures();
};

namespace {

// The catalogue's parts in code order.
class CatalogueCursor : public RecordCursor {
public:
    // Reading at construction leaves the cursor on the first part, or at -1 when the table is
    // empty.
    explicit CatalogueCursor(Database& db) : m_db(db) { read(); }

    int count() const override { return int(ids.size()); }
    int currentRow() const override { return current; }
    // QList::value returns 0 for any row out of range, including -1.
    qint64 idAt(int row) const override { return ids.value(row); }
    void moveTo(int row) override { current = row; }
    // Rereading picks up a newly saved part, and indexOf places the cursor on its row, or at -1 if
    // the id is gone; addingChecksFocusesAndSaves relies on this to find the new part current.
    void reloadAndLocate(qint64 id) override {
        read();
        current = int(ids.indexOf(id));
    }

    void read() {
        ids.clear();
        QSqlQuery q = m_db.run(QStringLiteral("select F_ID from t_goods order by F_code"));
        while (q.next())
            ids << q.value(0).toLongLong();
        current = ids.isEmpty() ? -1 : 0;
    }

    QList<qint64> ids;
    int current = -1;

private:
    Database& m_db;
};

struct Fixture : ProgramFixture {
    // The base class, and with it data, is constructed before this member, so data.db() is ready
    // here.
    CatalogueCursor catalogue{data.db()};

    Fixture() {
        QVERIFY(isValid());
        signIn(QStringLiteral("admin"));
        loadSettings();
    }

    // Inserts a part with fixed fields plus the given code and stock, then rereads the catalogue
    // so the cursor sees it, and returns the new row's id.
    qint64 addPart(const QString& code, double stock) {
        data.db().execute(
            QStringLiteral("insert into t_goods(F_code, F_name, F_type, F_spec, F_unit, F_address, "
                           "F_price1, F_price2, F_amount, F_mem) values(?, '深沟球轴承', '机械配件', "
                           "'6205-2RS', '个', '浙江宁波', 18.5, 15, ?, '常用')"),
            {code, stock});
        const qint64 id = data.db().lastInsertId();
        catalogue.read();
        return id;
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) {
        return data.db().scalar(sql, params);
    }
};

} // namespace

void TestPartForms::editFormFollowsTheMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<bool>("navigator");
    QTest::addColumn<bool>("stockEditable");
    QTest::newRow("adding") << int(TfrmGoodEdit::Mode::Add) << QStringLiteral("配件资料 - 新增") << true
                            << false << true;
    QTest::newRow("editing") << int(TfrmGoodEdit::Mode::Edit) << QStringLiteral("配件资料 - 修改") << false
                             << true << false;
    // Adding from the picker passes no cursor, so there is neither a navigator nor a
    // continuous-add box, but stock is editable as in plain adding.
    QTest::newRow("adding from the picker") << int(TfrmGoodEdit::Mode::AddFromPicker)
                                            << QStringLiteral("配件资料 - 新增") << false << false << true;
}

void TestPartForms::editFormFollowsTheMode() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(bool, continuous);
    QFETCH(bool, navigator);
    QFETCH(bool, stockEditable);
    Fixture f;
    f.addPart(QStringLiteral("PJ0001"), 3);
    TfrmGoodEdit form(f.data,
                      TfrmGoodEdit::Mode(mode) == TfrmGoodEdit::Mode::AddFromPicker ? nullptr : &f.catalogue);
    form.prepareGoodEdit(TfrmGoodEdit::Mode(mode));
    form.show();
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.continuousBox()->isVisible(), continuous);
    QVERIFY(!form.continuousBox()->isChecked());
    QCOMPARE(form.navigator()->isVisible(), navigator);
    QCOMPARE(!form.stockBox()->isReadOnly(), stockEditable);
    // A read-only stock box also takes no focus, so tabbing skips it.
    QCOMPARE(form.stockBox()->focusPolicy() != Qt::NoFocus, stockEditable);
    // Edit mode loads the cursor's current part, so its code shows; both add modes start blank.
    QCOMPARE(form.codeBox()->text(), stockEditable ? QString() : QStringLiteral("PJ0001"));
}

// Each refusal leaves the form open with the focus in the box to correct; a code another part holds in
// other letters is refused too. "连续新增" empties the boxes for the next part.
void TestPartForms::addingChecksFocusesAndSaves() {
    Fixture f;
    f.addPart(QStringLiteral("PJ0001"), 3);
    TfrmGoodEdit form(f.data, &f.catalogue);
    form.prepareGoodEdit(TfrmGoodEdit::Mode::Add);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    OperatorTyping::replace(form.categoryBox(), QStringLiteral("电气配件"));
    OperatorTyping::replace(form.codeBox(), QStringLiteral("pj0001"));
    OperatorTyping::replace(form.nameBox(), QStringLiteral("交流接触器"));
    OperatorTyping::replace(form.unitBox(), QStringLiteral("个"));
    OperatorTyping::replace(form.purchasePriceBox(), QStringLiteral("52"));
    OperatorTyping::replace(form.stockBox(), QStringLiteral("10"));
    form.continuousBox()->setChecked(true);

    // The issue price was left empty, so the first save is refused for it and focus moves there;
    // the duplicate code is reported only on the second save, so the price check runs first.
    QVERIFY(!form.save());
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("预售单价必须大于0！")});
    QCOMPARE(QApplication::focusWidget(), form.issuePriceBox());
    OperatorTyping::replace(form.issuePriceBox(), QStringLiteral("65"));

    f.messages.clear();
    QVERIFY(!form.save());
    // "pj0001" differs from the stored "PJ0001" only in letter case and is still refused as a
    // duplicate.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("商品编号重复，请重新输入！")});
    QCOMPARE(QApplication::focusWidget(), form.codeBox());
    QVERIFY(form.isVisible());

    OperatorTyping::replace(form.codeBox(), QStringLiteral("PJ0002"));
    QVERIFY(form.save());
    // Read back in column order: the issue price 65 lands in F_price1, the purchase price 52 in
    // F_price2, the stock 10 in F_amount, and F_rate is 0.
    QCOMPARE(f.value(QStringLiteral(
                         "select F_name || '/' || F_type || '/' || F_unit || '/' || F_price1 || '/' || "
                         "F_price2 || '/' || F_amount || '/' || F_rate from t_goods where F_code = 'PJ0002'"))
                 .toString(),
             QStringLiteral("交流接触器/电气配件/个/65.0/52.0/10.0/0.0"));
    // After the save the cursor sits on the new part.
    QCOMPARE(f.catalogue.idAt(f.catalogue.currentRow()),
             f.value(QStringLiteral("select F_ID from t_goods where F_code = 'PJ0002'")).toLongLong());
    // With continuous add ticked, the form stays open, empties its boxes and puts focus back in
    // the code box.
    QVERIFY(form.isVisible());
    QVERIFY(form.codeBox()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), form.codeBox());
}

// The edit form writes the part's boxes but never its stock, which a receipt changed meanwhile.
void TestPartForms::editSavesTheCurrentPartButNotItsStock() {
    Fixture f;
    f.addPart(QStringLiteral("PJ0001"), 3);
    const qint64 id = f.addPart(QStringLiteral("PJ0002"), 4);
    // In code order, row 1 is PJ0002.
    f.catalogue.moveTo(1);
    TfrmGoodEdit form(f.data, &f.catalogue);
    form.prepareGoodEdit(TfrmGoodEdit::Mode::Edit);
    // Stock is loaded as 4 when the form is prepared.
    QCOMPARE(form.stockBox()->value(), 4.0);
    // A receipt of 5 recorded after loading raises stock to 9, and the form's save must leave it
    // at 9 rather than write back 4.
    QCOMPARE(StockMovements(f.data.services()).record(id, StockMovements::Kind::Receipt, 5, QString()),
             StockMovements::Outcome::Done);
    form.nameBox()->setText(QStringLiteral("圆锥滚子轴承"));
    QVERIFY(form.save());
    QCOMPARE(f.value(QStringLiteral("select F_name from t_goods where F_ID = ?"), {id}).toString(),
             QStringLiteral("圆锥滚子轴承"));
    QCOMPARE(f.value(QStringLiteral("select F_amount from t_goods where F_ID = ?"), {id}).toDouble(), 9.0);
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

// A return larger than the stock is refused and the dialog stays open with what was typed; the whole
// stock can be returned.
void TestPartForms::movementDialogRecordsAndStaysOpenWhenRefused() {
    Fixture f;
    const qint64 id = f.addPart(QStringLiteral("PJ0001"), 3);
    TDLGgoodJTH dialog(f.data);
    QVERIFY(dialog.prepare(id));
    dialog.show();
    QCOMPARE(dialog.codeBox()->text(), QStringLiteral("PJ0001"));
    // Receipt is preselected, and the quantity label follows the chosen movement.
    QVERIFY(dialog.receiptButton()->isChecked());
    QCOMPARE(dialog.quantityLabel()->text(), QStringLiteral("进货数量："));
    dialog.returnButton()->click();
    QCOMPARE(dialog.quantityLabel()->text(), QStringLiteral("退货数量："));

    // Returning 4 against a stock of 3 is refused: no movement row is written, the memo is kept,
    // and the dialog stays visible.
    dialog.quantityBox()->setValue(4);
    dialog.memoBox()->setText(QStringLiteral("型号不符"));
    QVERIFY(!dialog.save());
    QCOMPARE(f.messages.texts(), QStringList{StockMovements::notEnoughText()});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.memoBox()->text(), QStringLiteral("型号不符"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from t_GoodJTHrec")).toInt(), 0);

    // Returning exactly the whole stock of 3 leaves 0; the movement row records -1 for this
    // return, the quantity, the memo and the signed-in operator.
    dialog.quantityBox()->setValue(3);
    QVERIFY(dialog.save());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.value(QStringLiteral("select F_amount from t_goods where F_ID = ?"), {id}).toDouble(), 0.0);
    QCOMPARE(
        f.value(QStringLiteral("select F_OperFlag || '/' || F_amount || '/' || F_memo1 || '/' || F_OperName "
                               "from t_GoodJTHrec"))
            .toString(),
        QStringLiteral("-1/3.0/型号不符/admin"));
}

void TestPartForms::escapeAsksBeforeLeaving() {
    Fixture f;
    const qint64 id = f.addPart(QStringLiteral("PJ0001"), 3);
    TDLGgoodJTH dialog(f.data);
    QVERIFY(dialog.prepare(id));
    TfrmGoodEdit form(f.data, &f.catalogue);
    form.prepareGoodEdit(TfrmGoodEdit::Mode::Edit);
    // Both windows run the same sequence, with the messages cleared for each. No keeps the window
    // open, Yes closes it with Rejected, and the question text is built from the window's title.
    for (QDialog* window : {static_cast<QDialog*>(&dialog), static_cast<QDialog*>(&form)}) {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        f.messages.clear();
        f.messages.answer(Messages::No);
        // The key is sent to whichever widget has focus, as a real Escape press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(f.messages.texts(), QStringList{ExitQuestion::text(window->windowTitle())});
        QVERIFY(window->isVisible());
        f.messages.answer(Messages::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
    }
}

void TestPartForms::grabPictures() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the forms");
    QDir().mkpath(out);
    Fixture f;
    const qint64 id = f.addPart(QStringLiteral("PJ0001"), 36);
    {
        // The scope destroys the edit form before the movement dialog is built and grabbed.
        TfrmGoodEdit form(f.data, &f.catalogue);
        form.prepareGoodEdit(TfrmGoodEdit::Mode::Edit);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.grab().save(out + QStringLiteral("/part-edit.png")));
    }
    TDLGgoodJTH dialog(f.data);
    QVERIFY(dialog.prepare(id));
    // The boxes are filled before showing, so the picture includes a quantity and a memo.
    dialog.quantityBox()->setValue(12);
    dialog.memoBox()->setText(QStringLiteral("采购入库"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(out + QStringLiteral("/part-movement.png")));
}

QTEST_MAIN(TestPartForms)
#include "tst_partforms.moc"
