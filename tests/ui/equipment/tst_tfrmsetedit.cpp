/*
 * Runs the equipment edit form TfrmSETedit through adding, copying and editing items as an
 * operator would. It then checks the SETs rows, the messages shown and the list cursor the form
 * reports to. ListCursor hands the form item ids in code order and counts reloads, so a test can
 * tell whether a save refreshed the list and where it left the current row. The Fixture sets the
 * clock to 2025-03-04, loads the settings and opens forms with a chooser that records each call.
 * fullItem() supplies a record with every field set, which seed() stores through EquipmentStore
 * before re-reading the list.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/FilledComboBox.h"
#include "common/NumberEdit.h"
#include "common/RecordNavigator.h"
#include "db/RecordCursor.h"
#include "db/Schema.h"
#include "equipment/EquipmentStore.h"
#include "equipment/TfrmSETedit.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"
#include "support/ui/OperatorTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The equipment edit form as the operator uses it: filling the boxes, pressing OK, and reading the
// rows back from the database and the texts the messages showed.
class TestTfrmSETedit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusalsComeInOrder_data();
    void refusalsComeInOrder();
    void copyNeedsANewCodeAndKeepsEveryOtherValue();
    void editingKeepsItsCodeButNotAnother();
    void amountsFollowQuantityPriceAndOtherCosts();
    void uncheckedDatesAreStoredAsNoDateAndShownUnticked();
    void textsAreTrimmedExceptCustomFields();
    void continuousAddingKeepsTheTypeAndGivesFreshKeys();
    void failingSaveRollsBackAndKeepsTheInput();
    void outsideModeClosesAndLeavesTheListAlone();
    void navigatorEditsTheRowItMovesTo();
    void keysMoveSaveAndCancel();
    void dropDownsAndPickButtons();
    void captionsAndFormatsComeFromTheSettings();
    void grabPictures();
};

namespace {

// The main window's list as the form sees it: the items in code order.
class ListCursor : public RecordCursor {
public:
    // Reads at once, so a cursor built over an empty table starts at row -1.
    explicit ListCursor(Database& db) : m_db(db) { read(); }

    int count() const override { return int(ids.size()); }
    int currentRow() const override { return current; }
    // A row out of range gives id 0, the default QList::value returns.
    qint64 idAt(int row) const override { return ids.value(row); }
    void moveTo(int row) override { current = row; }
    // Counts the call, rereads in code order and moves to the row holding the id, or to -1 when
    // the id is gone.
    void reloadAndLocate(qint64 id) override {
        ++reloads;
        read();
        current = int(ids.indexOf(id));
    }

    void read() {
        ids.clear();
        QSqlQuery q = m_db.run(QStringLiteral("select F_ID from SETs order by F_code"));
        while (q.next())
            ids << q.value(0).toLongLong();
        // Row 0 after any read, or -1 when the table is empty.
        current = ids.isEmpty() ? -1 : 0;
    }

    QList<qint64> ids;
    int current = -1;
    // Compared with the number of saves that should refresh the list; outside mode and failed
    // saves leave it at 0.
    int reloads = 0;

private:
    Database& m_db;
};

struct Fixture : ProgramFixture {
    std::unique_ptr<ListCursor> list;
    QStringList chooserCalls;
    QString chooserAnswer;

    Fixture() {
        QVERIFY(isValid());
        // Dates in a new form default to this day, 2025-03-04.
        data.clock().fix(QDateTime(QDate(2025, 3, 4), QTime(9, 30)));
        loadSettings();
        // Read from whatever SETs holds now; tests that add rows later call seed() or list->read()
        // so the cursor sees them.
        list = std::make_unique<ListCursor>(data.db());
    }

    // setOutside() is called before prepare(), so the mode is in place when the form is prepared.
    // show() and activateWindow() let the focus and key checks work.
    std::unique_ptr<TfrmSETedit> form(EditMode mode, bool outside = false) {
        auto f = std::make_unique<TfrmSETedit>(
            data, list.get(), [this](TreeCodeKind kind, const QString& current) {
                chooserCalls << kind.caption() + QLatin1Char(':') + current;
                return chooserAnswer;
            });
        f->setOutside(outside);
        f->prepare(mode);
        f->show();
        f->activateWindow();
        return f;
    }

    qint64 seed(TableRecord r) {
        // Returns the record's id after the save, which the tests then use as the row's F_ID, and
        // re-reads the list so the new row is in it.
        EquipmentStore(data.services()).save(r);
        list->read();
        return r.id;
    }

    int rows() { return data.db().scalar(QStringLiteral("select count(*) from SETs")).toInt(); }
    // The newest row, since F_ID grows with each insert, as the continuous-adding test checks.
    qint64 lastId() { return data.db().scalar(QStringLiteral("select max(F_ID) from SETs")).toLongLong(); }
};

// Starts from the store's blank record, so fields not set here keep its defaults. The amounts
// agree: origin 2 × 128000 = 256000 and total 256000 + 3500 = 259500.
TableRecord fullItem() {
    TableRecord r = EquipmentStore::columns().blank();
    const QVariantMap values{
        {QStringLiteral("F_code"), QStringLiteral("SB-001")},
        {QStringLiteral("F_name"), QStringLiteral("数控车床")},
        {QStringLiteral("F_jscode"), QStringLiteral("JS-2019-07")},
        {QStringLiteral("F_type"), QStringLiteral("\\\\生产设备\\机床")},
        {QStringLiteral("F_spec"), QStringLiteral("CK6140")},
        {QStringLiteral("F_factory"), QStringLiteral("沈阳第一机床厂")},
        {QStringLiteral("F_buildCode"), QStringLiteral("SY190506")},
        {QStringLiteral("F_buildDate"), QDate(2019, 5, 6)},
        {QStringLiteral("F_buyDate"), QDate(2019, 8, 1)},
        {QStringLiteral("F_amount"), 2.0},
        {QStringLiteral("F_price"), 128000.0},
        {QStringLiteral("F_unit"), QStringLiteral("台")},
        {QStringLiteral("F_OriginValue"), 256000.0},
        {QStringLiteral("F_otherPrice"), 3500.0},
        {QStringLiteral("F_totalprice"), 259500.0},
        {QStringLiteral("F_beginDate"), QDate(2019, 9, 1)},
        {QStringLiteral("F_Address"), QStringLiteral("一号厂房东侧")},
        {QStringLiteral("F_useDept"), QStringLiteral("\\\\生产部\\机加工车间")},
        {QStringLiteral("F_useStatus"), QStringLiteral("正常使用")},
        {QStringLiteral("F_memo1"), QStringLiteral("验收合格，精度符合要求。")},
        {QStringLiteral("F_useEmp"), QStringLiteral("王建国")},
        {QStringLiteral("F_OperEmp"), QStringLiteral("李明")},
        {QStringLiteral("F_memo2"), QStringLiteral("每班次检查润滑油位。")},
        {QStringLiteral("F_editDate"), QDate(2020, 2, 2)},
        {QStringLiteral("F_ZF1"), QStringLiteral("ZC-0451")},
        {QStringLiteral("F_ZF2"), QStringLiteral("国产")},
        {QStringLiteral("F_SZ1"), 7.5},
        {QStringLiteral("F_RQ1"), QDate(2026, 5, 6)},
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        r.set(it.key(), it.value());
    return r;
}

// Fills code and name through OperatorTyping, the same helper used for the other boxes in these
// tests.
void fillRequired(TfrmSETedit& form, const QString& code, const QString& name) {
    OperatorTyping::replace(form.codeBox(), code);
    OperatorTyping::replace(form.nameBox(), name);
}

} // namespace

void TestTfrmSETedit::refusalsComeInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusOnName");
    // The name is checked before the code, so with both empty the name message shows and focus
    // goes to the name box.
    QTest::newRow("no name, no code")
        << QString() << QString() << QStringLiteral("当前设备名称不能为空！") << true;
    // Whitespace alone counts as empty, for the name here and for the code in the next row.
    QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("N-1")
                                << QStringLiteral("当前设备名称不能为空！") << true;
    QTest::newRow("blank code") << QStringLiteral("车床") << QStringLiteral("  ")
                                << QStringLiteral("当前设备编号不能为空！") << false;
    // The lower-case code still collides with the seeded SB-001, so the duplicate check ignores
    // case.
    QTest::newRow("code in use") << QStringLiteral("车床") << QStringLiteral("sb-001")
                                 << QStringLiteral("设备编号重复，请重新输入！") << false;
}

void TestTfrmSETedit::refusalsComeInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(bool, focusOnName);
    Fixture f;
    f.seed(fullItem());
    auto form = f.form(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    fillRequired(*form, code, name);
    // Focus is moved away first, so the focus check shows the refusal put it back on the offending
    // box.
    form->amountBox()->setFocus();
    QVERIFY(!form->save());
    QCOMPARE(f.messages.texts(), QStringList{message});
    QCOMPARE(f.messages.shown().last().kind, Messages::Information);
    QCOMPARE(QApplication::focusWidget(), focusOnName ? form->nameBox() : form->codeBox());
    QVERIFY(form->isVisible());
    // Only the seeded row remains; a refusal writes nothing and leaves the form open.
    QCOMPARE(f.rows(), 1);
}

void TestTfrmSETedit::copyNeedsANewCodeAndKeepsEveryOtherValue() {
    Fixture f;
    const qint64 source = f.seed(fullItem());
    auto form = f.form(EditMode::Copy);
    // Copy mode is captioned as adding and starts from the current item's values, including its
    // code.
    QCOMPARE(form->windowTitle(), QStringLiteral("设备档案 - 新增"));
    QVERIFY(!form->continuousBox()->isHidden());
    QVERIFY(form->navigator()->isHidden());
    QCOMPARE(form->codeBox()->text(), QStringLiteral("SB-001"));

    // Saving the copy unchanged is refused, since its code is the source's.
    QVERIFY(!form->save());
    QCOMPARE(f.messages.lastText(), QStringLiteral("设备编号重复，请重新输入！"));
    QCOMPARE(f.rows(), 1);

    // Unticked so the accepted save closes the form and sets its result.
    form->continuousBox()->setChecked(false);
    OperatorTyping::replace(form->codeBox(), QStringLiteral("SB-002"));
    QVERIFY(form->save());
    QCOMPARE(form->result(), int(QDialog::Accepted));
    const qint64 copy = f.lastId();
    QVERIFY(copy != source);
    QVariantMap expected = f.item(source);
    QVariantMap actual = f.item(copy);
    // The copy gets its own key, and F_mainID follows that key rather than the source's.
    QCOMPARE(actual.value(QStringLiteral("F_mainID")).toLongLong(), copy);
    QCOMPARE(actual.value(QStringLiteral("F_code")).toString(), QStringLiteral("SB-002"));
    for (const QString& key :
         {QStringLiteral("F_ID"), QStringLiteral("F_mainID"), QStringLiteral("F_code")}) {
        expected.remove(key);
        actual.remove(key);
    }
    // Sort keys follow their texts; a text the source holds as null, the copy holds empty (equal
    // values here), and their keys differ accordingly.
    for (const SortKeyDef& key : Schema::sortKeys()) {
        expected.remove(key.key);
        actual.remove(key.key);
    }
    // Apart from keys, code and sort keys, the copy equals the source field for field.
    QCOMPARE(actual, expected);
    // One save gives one reload, with the current row on the copy.
    QCOMPARE(f.list->reloads, 1);
    QCOMPARE(f.list->idAt(f.list->currentRow()), copy);
}

void TestTfrmSETedit::editingKeepsItsCodeButNotAnother() {
    Fixture f;
    const qint64 a = f.seed(fullItem());
    TableRecord other = fullItem();
    other.set(QStringLiteral("F_code"), QStringLiteral("SB-009"));
    const qint64 b = f.seed(other);
    {
        auto form = f.form(EditMode::Edit);
        QCOMPARE(form->windowTitle(), QStringLiteral("设备档案 - 修改"));
        QVERIFY(form->continuousBox()->isHidden());
        QVERIFY(!form->navigator()->isHidden());
        // Edit mode targets the list's current row, row 0 in code order, which is SB-001 rather
        // than SB-009.
        QCOMPARE(form->targetKey(), a);
        OperatorTyping::replace(form->nameBox(), QStringLiteral("立式加工中心"));
        // An item's own code is not counted as a duplicate.
        QVERIFY(form->save());
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(f.item(a).value(QStringLiteral("F_name")).toString(), QStringLiteral("立式加工中心"));
        QCOMPARE(f.item(a).value(QStringLiteral("F_mainID")).toLongLong(), a);
        QCOMPARE(f.rows(), 2);
        QCOMPARE(f.list->idAt(f.list->currentRow()), a);
    }
    // A fresh form opens once the first is destroyed. Changing its code to the other item's is
    // refused, and neither row changes.
    auto form = f.form(EditMode::Edit);
    OperatorTyping::replace(form->codeBox(), QStringLiteral("SB-009"));
    QVERIFY(!form->save());
    QCOMPARE(f.messages.lastText(), QStringLiteral("设备编号重复，请重新输入！"));
    QCOMPARE(f.item(a).value(QStringLiteral("F_code")).toString(), QStringLiteral("SB-001"));
    QCOMPARE(f.item(b).value(QStringLiteral("F_code")).toString(), QStringLiteral("SB-009"));
}

void TestTfrmSETedit::amountsFollowQuantityPriceAndOtherCosts() {
    Fixture f;
    auto form = f.form(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Origin is amount × price, 3 × 2.5 = 7.5. Total is origin plus other costs: 7.5 + 0 here, and
    // 7.5 + 1 = 8.5 below.
    OperatorTyping::replace(form->amountBox(), QStringLiteral("3"));
    OperatorTyping::replace(form->priceBox(), QStringLiteral("2.5"));
    QCOMPARE(form->priceBox()->text(), QStringLiteral("2.5")); // plain while typing
    QCOMPARE(form->originValueBox()->value(), 7.5);
    QCOMPARE(form->totalPriceBox()->value(), 7.5);
    OperatorTyping::replace(form->otherPriceBox(), QStringLiteral("1"));
    QCOMPARE(form->totalPriceBox()->value(), 8.5);
    QCOMPARE(form->priceBox()->text(), QStringLiteral("￥2.50")); // formatted once left

    // A typed result holds until one of its inputs changes.
    OperatorTyping::replace(form->totalPriceBox(), QStringLiteral("100"));
    // A typed origin drives the total, 50 + 1 = 51, replacing the typed 100.
    OperatorTyping::replace(form->originValueBox(), QStringLiteral("50"));
    QCOMPARE(form->originValueBox()->value(), 50.0);
    QCOMPARE(form->totalPriceBox()->value(), 51.0);
    // Changing the amount recomputes origin as 4 × 2.5 = 10, dropping the typed 50, and the total
    // follows at 11.
    OperatorTyping::replace(form->amountBox(), QStringLiteral("4"));
    QCOMPARE(form->originValueBox()->value(), 10.0);
    QCOMPARE(form->totalPriceBox()->value(), 11.0);
    // Typed last, so it stands: 12.34 is saved although origin plus other costs comes to 11.
    OperatorTyping::replace(form->totalPriceBox(), QStringLiteral("12.34"));

    form->continuousBox()->setChecked(false);
    fillRequired(*form, QStringLiteral("N-1"), QStringLiteral("电脑"));
    QVERIFY(form->save());
    const QVariantMap row = f.item(f.lastId());
    QCOMPARE(row.value(QStringLiteral("F_amount")).toDouble(), 4.0);
    QCOMPARE(row.value(QStringLiteral("F_price")).toDouble(), 2.5);
    QCOMPARE(row.value(QStringLiteral("F_OriginValue")).toDouble(), 10.0);
    QCOMPARE(row.value(QStringLiteral("F_otherPrice")).toDouble(), 1.0);
    QCOMPARE(row.value(QStringLiteral("F_totalprice")).toDouble(), 12.34);
}

void TestTfrmSETedit::uncheckedDatesAreStoredAsNoDateAndShownUnticked() {
    Fixture f;
    const QDate today(2025, 3, 4);
    {
        auto form = f.form(EditMode::Add);
        // A new form shows today in every date box, with the build date unticked.
        QVERIFY(!form->buildDateBox()->isChecked());
        QCOMPARE(form->buildDateBox()->date(), today);
        QCOMPARE(form->beginDateBox()->date(), today);
        QCOMPARE(form->editDateBox()->date(), today);
        fillRequired(*form, QStringLiteral("N-1"), QStringLiteral("电脑"));
        form->buyDateBox()->setChecked(true);
        form->buyDateBox()->setDate(QDate(2021, 6, 7));
        form->rqBox(1)->setChecked(true);
        form->rqBox(1)->setDate(QDate(2022, 1, 1));
        form->continuousBox()->setChecked(false);
        QVERIFY(form->save());
    }
    const qint64 id = f.lastId();
    const QVariantMap row = f.item(id);
    // An unticked date is stored as this constant text rather than as null, for F_RQ1 as for the
    // build date; rqBox(1) holds F_RQ2.
    QCOMPARE(row.value(QStringLiteral("F_buildDate")).toString(), QStringLiteral("1900-08-14"));
    QCOMPARE(row.value(QStringLiteral("F_buyDate")).toString(), QStringLiteral("2021-06-07"));
    // These boxes kept their opening state, so today's date is stored.
    QCOMPARE(row.value(QStringLiteral("F_beginDate")).toString(), QStringLiteral("2025-03-04"));
    QCOMPARE(row.value(QStringLiteral("F_editDate")).toString(), QStringLiteral("2025-03-04"));
    QCOMPARE(row.value(QStringLiteral("F_RQ1")).toString(), QStringLiteral("1900-08-14"));
    QCOMPARE(row.value(QStringLiteral("F_RQ2")).toString(), QStringLiteral("2022-01-01"));

    // The clock is moved and the list re-read, so the Edit form opens on the saved row with a
    // different today.
    f.data.clock().fix(QDateTime(QDate(2025, 4, 1), QTime(8, 0)));
    f.list->read();
    auto form = f.form(EditMode::Edit);
    QVERIFY(!form->buildDateBox()->isChecked());
    // A stored unticked date reopens showing the current day with its edit disabled, not the
    // stored text.
    QCOMPARE(form->buildDateBox()->date(), QDate(2025, 4, 1));
    QVERIFY(!form->buildDateBox()->dateEdit()->isEnabled());
    QVERIFY(form->buyDateBox()->isChecked());
    QCOMPARE(form->buyDateBox()->date(), QDate(2021, 6, 7));
    QVERIFY(!form->rqBox(0)->isChecked());
    QVERIFY(form->rqBox(1)->isChecked());
}

void TestTfrmSETedit::textsAreTrimmedExceptCustomFields() {
    Fixture f;
    auto form = f.form(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Spaces are typed on both sides. The standard text fields are stored trimmed, while the
    // custom text fields keep every space, even a lone one.
    fillRequired(*form, QStringLiteral("  N-1 "), QStringLiteral("  笔记本电脑  "));
    OperatorTyping::replace(form->specBox(), QStringLiteral(" X1 "));
    OperatorTyping::replace(form->useStatusBox(), QStringLiteral(" 闲置 "));
    OperatorTyping::replace(form->memo1Box(), QStringLiteral("  合格  "));
    OperatorTyping::replace(form->zfBox(0), QStringLiteral("  左右留空  "));
    OperatorTyping::replace(form->zfBox(4), QStringLiteral(" "));
    form->continuousBox()->setChecked(false);
    QVERIFY(form->save());
    const QVariantMap row = f.item(f.lastId());
    QCOMPARE(row.value(QStringLiteral("F_code")).toString(), QStringLiteral("N-1"));
    QCOMPARE(row.value(QStringLiteral("F_name")).toString(), QStringLiteral("笔记本电脑"));
    QCOMPARE(row.value(QStringLiteral("F_spec")).toString(), QStringLiteral("X1"));
    QCOMPARE(row.value(QStringLiteral("F_useStatus")).toString(), QStringLiteral("闲置"));
    QCOMPARE(row.value(QStringLiteral("F_memo1")).toString(), QStringLiteral("合格"));
    QCOMPARE(row.value(QStringLiteral("F_ZF1")).toString(), QStringLiteral("  左右留空  "));
    QCOMPARE(row.value(QStringLiteral("F_ZF5")).toString(), QStringLiteral(" "));
}

void TestTfrmSETedit::continuousAddingKeepsTheTypeAndGivesFreshKeys() {
    Fixture f;
    auto form = f.form(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // A new form starts with continuous adding on.
    QVERIFY(form->continuousBox()->isChecked());
    const QString computers = QStringLiteral("\\\\办公设备\\电脑");
    fillRequired(*form, QStringLiteral("PC-1"), QStringLiteral("台式机"));
    OperatorTyping::replace(form->typeBox(), computers);
    OperatorTyping::replace(form->amountBox(), QStringLiteral("5"));
    QVERIFY(form->save());
    // After a continuous save the form stays in Add mode with its type kept. Code, name and amount
    // are reset, and focus returns to the code box.
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("设备档案 - 新增"));
    QCOMPARE(form->typeBox()->text(), computers);
    QVERIFY(form->codeBox()->text().isEmpty());
    QVERIFY(form->nameBox()->text().isEmpty());
    QCOMPARE(form->amountBox()->value(), 0.0);
    QCOMPARE(QApplication::focusWidget(), form->codeBox());

    fillRequired(*form, QStringLiteral("PC-2"), QStringLiteral("显示器"));
    QVERIFY(form->save());
    QCOMPARE(f.rows(), 2);
    QSqlQuery q = f.data.db().run(QStringLiteral("select F_ID, F_mainID, F_type from SETs order by F_ID"));
    QList<qint64> keys;
    while (q.next()) {
        // Each row's F_mainID equals its own F_ID, the second one included although it came from
        // the same form.
        QCOMPARE(q.value(1).toLongLong(), q.value(0).toLongLong());
        QCOMPARE(q.value(2).toString(), computers);
        keys << q.value(0).toLongLong();
    }
    QVERIFY(keys.at(1) > keys.at(0));
    // Each save reloads the list once and leaves it on the newest item.
    QCOMPARE(f.list->reloads, 2);
    QCOMPARE(f.list->idAt(f.list->currentRow()), keys.at(1));
}

void TestTfrmSETedit::failingSaveRollsBackAndKeepsTheInput() {
    Fixture f;
    auto form = f.form(EditMode::Add);
    fillRequired(*form, QStringLiteral("N-1"), QStringLiteral("电脑"));
    // Removing a column the save writes makes the insert fail after the input checks have passed.
    QVERIFY(f.data.db().execute(QStringLiteral("alter table SETs drop column F_RQ3")));
    QVERIFY(!form->save());
    QCOMPARE(f.messages.lastText(), QStringLiteral("保存失败，请检测数据库连接！"));
    QCOMPARE(f.messages.shown().last().kind, Messages::Error);
    QVERIFY(form->isVisible());
    QCOMPARE(form->codeBox()->text(), QStringLiteral("N-1"));
    // No row, no reload and no open transaction remain, so the failed save leaves the database as
    // it was.
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.list->reloads, 0);
    QVERIFY(!f.data.db().inTransaction());
}

void TestTfrmSETedit::outsideModeClosesAndLeavesTheListAlone() {
    Fixture f;
    f.seed(fullItem());
    auto form = f.form(EditMode::Add, true);
    // Outside mode hides continuous adding and the navigator, and starts with an empty code.
    QVERIFY(form->continuousBox()->isHidden());
    QVERIFY(form->navigator()->isHidden());
    QVERIFY(form->codeBox()->text().isEmpty());
    fillRequired(*form, QStringLiteral("WB-1"), QStringLiteral("外部单位设备"));
    QVERIFY(form->save());
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QVERIFY(!form->isVisible());
    QCOMPARE(f.rows(), 2);
    // The row is stored, but the list is neither reloaded nor re-read, so it still counts only the
    // seeded item.
    QCOMPARE(f.list->reloads, 0);
    QCOMPARE(f.list->count(), 1);
}

void TestTfrmSETedit::navigatorEditsTheRowItMovesTo() {
    Fixture f;
    QList<qint64> ids;
    for (const QString& code : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        TableRecord r = fullItem();
        r.set(QStringLiteral("F_code"), code);
        r.set(QStringLiteral("F_name"), QStringLiteral("设备") + code);
        ids << f.seed(r);
    }
    auto form = f.form(EditMode::Edit);
    // The typed name is never saved. Moving on shows B's stored values, and A keeps its name, as
    // the last checks show.
    OperatorTyping::replace(form->nameBox(), QStringLiteral("不保存"));
    form->next();
    QCOMPARE(f.list->currentRow(), 1);
    QCOMPARE(form->nameBox()->text(), QStringLiteral("设备B"));
    QCOMPARE(form->targetKey(), ids.at(1));
    form->last();
    QCOMPARE(form->codeBox()->text(), QStringLiteral("C"));
    // Next on the last row stays there.
    form->next();
    QCOMPARE(f.list->currentRow(), 2);
    form->first();
    QCOMPARE(form->codeBox()->text(), QStringLiteral("A"));
    form->last();
    form->prior();
    QCOMPARE(form->codeBox()->text(), QStringLiteral("B"));
    // The save writes to B, the row the navigator last moved to, and keeps the list's current row
    // on it.
    OperatorTyping::replace(form->nameBox(), QStringLiteral("改过的B"));
    QVERIFY(form->save());
    QCOMPARE(f.item(ids.at(0)).value(QStringLiteral("F_name")).toString(), QStringLiteral("设备A"));
    QCOMPARE(f.item(ids.at(1)).value(QStringLiteral("F_name")).toString(), QStringLiteral("改过的B"));
    QCOMPARE(f.list->idAt(f.list->currentRow()), ids.at(1));
}

void TestTfrmSETedit::keysMoveSaveAndCancel() {
    Fixture f;
    auto form = f.form(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->codeBox()->setFocus();
    // Return and keypad Enter both move focus to the next box.
    QTest::keyClick(form->codeBox(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->nameBox());
    QTest::keyClick(form->nameBox(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), form->typeBox());

    OperatorTyping::replace(form->memo1Box(), QStringLiteral("第一行"));
    // In the multi-line memo, Return inserts a line break and focus stays put.
    QTest::keyClick(form->memo1Box(), Qt::Key_Return);
    OperatorTyping::type(form->memo1Box(), QStringLiteral("第二行"));
    QCOMPARE(form->memo1Box()->toPlainText(), QStringLiteral("第一行\n第二行"));
    QCOMPARE(QApplication::focusWidget(), form->memo1Box());

    fillRequired(*form, QStringLiteral("K-1"), QStringLiteral("键盘"));
    // Ctrl+S saves from any box; with continuous adding on, the form stays open.
    QTest::keyClick(form->nameBox(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.rows(), 1);
    QVERIFY(form->isVisible());

    OperatorTyping::replace(form->codeBox(), QStringLiteral("K-2"));
    // Esc rejects and closes without saving K-2, so the count stays at one.
    QTest::keyClick(form->codeBox(), Qt::Key_Escape);
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QVERIFY(!form->isVisible());
    QCOMPARE(f.rows(), 1);
}

void TestTfrmSETedit::dropDownsAndPickButtons() {
    Fixture f;
    TableRecord r = fullItem();
    r.set(QStringLiteral("F_unit"), QStringLiteral("套"));
    f.seed(r);
    auto form = f.form(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Use status choices are not loaded when the form opens.
    QCOMPARE(form->useStatusBox()->count(), 0);
    OperatorTyping::replace(form->useStatusBox(), QStringLiteral("自填状态"));
    QStringList statuses;
    QSqlQuery q = f.data.db().run(QStringLiteral("select F_name from t_code where F_type = 'usestatus'"));
    while (q.next())
        statuses << q.value(0).toString();
    QVERIFY(!statuses.isEmpty());
    // After typing, the box holds every use status from t_code, and the typed text remains.
    QCOMPARE(form->useStatusBox()->count(), statuses.size());
    QCOMPARE(form->useStatusBox()->currentText(), QStringLiteral("自填状态"));
    // Once focused, the unit list holds a single entry: 套, the unit set on the seeded item.
    form->unitBox()->setFocus();
    QCOMPARE(form->unitBox()->count(), 1);
    QCOMPARE(form->unitBox()->itemText(0), QStringLiteral("套"));

    OperatorTyping::replace(form->typeBox(), QStringLiteral("旧类型"));
    // A non-empty answer replaces the type; the empty answer then leaves the department box empty.
    f.chooserAnswer = QStringLiteral("\\\\办公设备\\打印机");
    form->typeButton()->click();
    QCOMPARE(form->typeBox()->text(), f.chooserAnswer);
    f.chooserAnswer.clear();
    form->deptButton()->click();
    QVERIFY(form->useDeptBox()->text().isEmpty());
    // Each call carries the box's current text, so the type call passes the typed 旧类型.
    QCOMPARE(f.chooserCalls, (QStringList{QStringLiteral("设备类型:旧类型"), QStringLiteral("部门机构:")}));
}

void TestTfrmSETedit::captionsAndFormatsComeFromTheSettings() {
    Fixture f;
    QStringList settings = f.data.session().settings();
    // Entries 0, 5 and 10 become label captions. With 1, 3 and 0 in entries 11 to 13, the checks
    // below expect one decimal for price, three for amount and none for origin and total.
    settings[0] = QStringLiteral("资产标签");
    settings[5] = QStringLiteral("功率(kW)");
    settings[11] = QStringLiteral("1");
    settings[12] = QStringLiteral("3");
    settings[13] = QStringLiteral("0");
    f.data.session().setSettings(settings);
    auto form = f.form(EditMode::Add);
    // Each caption gets a full-width colon. Its buddy is the custom box in the same place: label 0
    // the first text box, label 5 the first number box, label 10 the third date box.
    QCOMPARE(form->customLabel(0)->text(), QStringLiteral("资产标签："));
    QCOMPARE(form->customLabel(5)->text(), QStringLiteral("功率(kW)："));
    QCOMPARE(form->customLabel(10)->text(), settings[10] + QStringLiteral("："));
    QCOMPARE(form->customLabel(0)->buddy(), form->zfBox(0));
    QCOMPARE(form->customLabel(5)->buddy(), form->szBox(0));
    QCOMPARE(form->customLabel(10)->buddy(), form->rqBox(2));
    QCOMPARE(form->amountBox()->displayFormat(), QStringLiteral("0.###"));
    QCOMPARE(form->priceBox()->displayFormat(), QStringLiteral("￥,0.0"));
    QCOMPARE(form->originValueBox()->displayFormat(), QStringLiteral("￥,0."));
    QCOMPARE(form->totalPriceBox()->displayFormat(), QStringLiteral("￥,0."));
    // At most three decimals, so 1.23456 shows as 1.235.
    form->amountBox()->setValue(1.23456);
    QCOMPARE(form->amountBox()->text(), QStringLiteral("1.235"));
}

void TestTfrmSETedit::grabPictures() {
    // Pictures are written only when TRSETS_GRAB_DIR is set; otherwise the test is skipped.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the form");
    QDir().mkpath(out);
    Fixture f;
    {
        // This Add form is destroyed before the items are seeded, so the Edit form below opens on
        // SB-001.
        auto form = f.form(EditMode::Add);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->grab().save(out + QStringLiteral("/equipment-new.png")));
    }
    f.seed(fullItem());
    TableRecord second = fullItem();
    second.set(QStringLiteral("F_code"), QStringLiteral("SB-002"));
    f.seed(second);
    auto form = f.form(EditMode::Edit);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(form->grab().save(out + QStringLiteral("/equipment-edit.png")));
    // The custom-fields tab is pictured separately after the main tab.
    form->tabs()->setCurrentIndex(1);
    QVERIFY(form->grab().save(out + QStringLiteral("/equipment-custom.png")));
}

QTEST_MAIN(TestTfrmSETedit)
#include "tst_tfrmsetedit.moc"
