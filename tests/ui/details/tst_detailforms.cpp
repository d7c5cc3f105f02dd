/*
 * Drives the detail forms through a Fixture built on ProgramFixture with a fixed clock and two
 * ListCursor lists of item 12's rows. Each list reads its table's row keys in F_ID order and
 * counts how often a form asks it to reload. A form is built over the fixture's data, the matching
 * list, the item key and a summary text. prepare(mode) then sets it up for adding or editing
 * before show. Input goes through OperatorTyping, saved rows are read back with rows(), and
 * messages through the fixture's ScriptedMessages.
 */
#include "app/DataModule.h"
#include "common/FilledComboBox.h"
#include "common/NumberEdit.h"
#include "common/RecordNavigator.h"
#include "db/RecordCursor.h"
#include "details/TfrmFileRecEdit.h"
#include "details/TfrmSETrecEdit.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"
#include "support/ui/OperatorTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The accessory and document forms as the operator uses them over the main window's detail list:
// typing, derived amounts, the file and part buttons, continuous adding, the navigator, the keys,
// and the rows read back from the database.
class TestDetailForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captionsAndControlsFollowTheMode_data();
    void captionsAndControlsFollowTheMode();
    void accessoryAmountFollowsQuantityAndPrice();
    void partPickerFillsFromTheCatalogue();
    void continuousAddingWritesTheItemsRowsAndStartsAgain_data();
    void continuousAddingWritesTheItemsRowsAndStartsAgain();
    void documentNameIsRequired();
    void documentBrowseFillsPlaceAndNameAndOpenPassesThePlace();
    void dropDownsOfferTheCodeLists();
    void navigatorEditsTheRowItMovesTo();
    void keysMoveSaveAndCancel();
    void failingSaveKeepsTheFormAndTheInput();
    void grabPictures();
};

namespace {

// Every form edits rows of this item; insertAccessory can take another key to add rows the list
// must skip.
constexpr qint64 itemKey = 12;

// The main window's detail list of one item, in key order.
class ListCursor : public RecordCursor {
public:
    // The list reads at construction; the Fixture reads it again once its setup is done.
    ListCursor(Database& db, QString table) : m_db(db), m_table(std::move(table)) { read(); }

    int count() const override { return int(ids.size()); }
    int currentRow() const override { return current; }
    // QList::value turns a row out of range into 0 instead of failing.
    qint64 idAt(int row) const override { return ids.value(row); }
    void moveTo(int row) override { current = row; }
    // Counts each reload, re-reads the table and points at the given id's row. If the id is
    // missing, indexOf gives -1 and no row is current.
    void reloadAndLocate(qint64 id) override {
        ++reloads;
        read();
        current = int(ids.indexOf(id));
    }

    // Each read puts the current row back on the first row, or on -1 when the item has no rows.
    void read() {
        ids.clear();
        QSqlQuery q = m_db.run(
            QStringLiteral("select F_ID from %1 where F_mainID = ? order by F_ID").arg(m_table), {itemKey});
        while (q.next())
            ids << q.value(0).toLongLong();
        current = ids.isEmpty() ? -1 : 0;
    }

    QList<qint64> ids;
    int current = -1;
    int reloads = 0;

private:
    Database& m_db;
    QString m_table;
};

struct Fixture : ProgramFixture {
    ListCursor accessories{data.db(), QStringLiteral("t_SetREC")};
    ListCursor documents{data.db(), QStringLiteral("t_fileREC")};
    const QString summary = QStringLiteral("\n  设备编号:SB-001\n  设备名称:数控车床");

    // QVERIFY returns from the constructor on failure, so the rest of the setup is then skipped.
    // The clock is fixed so that new documents get a known date, which later checks compare
    // against.
    Fixture() {
        QVERIFY(isValid());
        data.clock().fix(QDateTime(QDate(2025, 3, 4), QTime(9, 30)));
        loadSettings();
        accessories.read();
        documents.read();
    }

    // Picks the accessory list for TfrmSETrecEdit and the document list for any other form, and
    // calls prepare before show.
    template <typename Form> std::unique_ptr<Form> form(EditMode mode) {
        auto f = std::make_unique<Form>(
            data, std::is_same_v<Form, TfrmSETrecEdit> ? &accessories : &documents, itemKey, summary);
        f->prepare(mode);
        f->show();
        f->activateWindow();
        return f;
    }

    // Each row becomes a map keyed by column name, in F_ID order, so tests can pick fields by
    // name.
    QList<QVariantMap> rows(const QString& table) {
        QSqlQuery q = data.db().run(QStringLiteral("select * from %1 order by F_ID").arg(table));
        QList<QVariantMap> out;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
            out << row;
        }
        return out;
    }

    // Amount 2, price 3 and total 6 are fixed here; editing tests expect that total of 6. The list
    // is re-read so the cursor sees the new row, and the new row's id is returned.
    qint64 insertAccessory(const QString& code, const QString& name, qint64 mainId = itemKey) {
        data.db().execute(QStringLiteral("insert into t_SetREC(F_mainID, F_code, F_name, F_amount, F_price, "
                                         "F_totalprice) values(?, ?, ?, 2, 3, 6)"),
                          {mainId, code, name});
        accessories.read();
        return data.db().lastInsertId();
    }
};

} // namespace

// Mode 0 means adding and 1 means editing.
void TestDetailForms::captionsAndControlsFollowTheMode_data() {
    QTest::addColumn<bool>("isDocument");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::newRow("accessory, adding") << false << 0 << QStringLiteral("设备附件 - 新增");
    QTest::newRow("accessory, editing") << false << 1 << QStringLiteral("设备附件 - 修改");
    QTest::newRow("document, adding") << true << 0 << QStringLiteral("设备文档信息 - 新增");
    QTest::newRow("document, editing") << true << 1 << QStringLiteral("设备文档信息 - 修改");
}

// Before prepare the title is a fixed caption; after prepare it names the form's kind and mode.
// The continuous box shows only when adding and starts checked, and the navigator shows only when
// editing. Editing loads the list's first row, while adding starts with an empty name, a zero
// total and the fixed date.
void TestDetailForms::captionsAndControlsFollowTheMode() {
    QFETCH(bool, isDocument);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    Fixture f;
    f.insertAccessory(QStringLiteral("PJ-1"), QStringLiteral("皮带"));
    f.data.db().execute(
        QStringLiteral(
            "insert into t_fileREC(F_mainID, F_FileDate, F_FileName) values(?, '2020-01-02', '合同')"),
        {itemKey});
    f.documents.read();
    std::unique_ptr<DetailEditForm> form;
    if (isDocument) {
        auto document = std::make_unique<TfrmFileRecEdit>(f.data, &f.documents, itemKey, f.summary);
        QCOMPARE(document->windowTitle(), QStringLiteral("设备文档信息编辑"));
        form = std::move(document);
    } else {
        auto accessory = std::make_unique<TfrmSETrecEdit>(f.data, &f.accessories, itemKey, f.summary);
        QCOMPARE(accessory->windowTitle(), QStringLiteral("配件信息编辑"));
        // The part button stays hidden until setPartPicker is called.
        QVERIFY(accessory->partButton()->isHidden()); // no parts picker given
        form = std::move(accessory);
    }
    form->prepare(mode == 1 ? EditMode::Edit : EditMode::Add);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->continuousBox()->isHidden(), mode == 1);
    QVERIFY(form->continuousBox()->isChecked());
    QCOMPARE(form->navigator()->isHidden(), mode == 0);
    QCOMPARE(form->summaryBox()->toPlainText(), f.summary);
    QVERIFY(form->summaryBox()->isReadOnly());
    if (isDocument) {
        auto* document = static_cast<TfrmFileRecEdit*>(form.get());
        QCOMPARE(document->nameBox()->text(), mode == 1 ? QStringLiteral("合同") : QString());
        QCOMPARE(document->dateBox()->date(), mode == 1 ? QDate(2020, 1, 2) : QDate(2025, 3, 4));
    } else {
        auto* accessory = static_cast<TfrmSETrecEdit*>(form.get());
        QCOMPARE(accessory->nameBox()->text(), mode == 1 ? QStringLiteral("皮带") : QString());
        QCOMPARE(accessory->totalPriceBox()->value(), mode == 1 ? 6.0 : 0.0);
    }
}

// The total follows amount times price: 4 × 12.5 gives 50. A total typed by hand survives edits to
// other boxes, such as the name. It is replaced once the amount changes: 2 × 12.5 gives 25. All
// three values are stored as they stand at save.
void TestDetailForms::accessoryAmountFollowsQuantityAndPrice() {
    Fixture f;
    auto form = f.form<TfrmSETrecEdit>(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    OperatorTyping::replace(form->amountBox(), QStringLiteral("4"));
    OperatorTyping::replace(form->priceBox(), QStringLiteral("12.5"));
    QCOMPARE(form->totalPriceBox()->value(), 50.0);

    // A typed amount holds until the quantity or the price changes.
    OperatorTyping::replace(form->totalPriceBox(), QStringLiteral("45"));
    OperatorTyping::replace(form->nameBox(), QStringLiteral("滤芯"));
    QCOMPARE(form->totalPriceBox()->value(), 45.0);
    OperatorTyping::replace(form->amountBox(), QStringLiteral("2"));
    QCOMPARE(form->totalPriceBox()->value(), 25.0);
    OperatorTyping::replace(form->totalPriceBox(), QStringLiteral("24.9"));

    // With continuous adding off, the save closes the form and leaves a single row.
    form->continuousBox()->setChecked(false);
    QVERIFY(form->save());
    const QVariantMap row = f.rows(QStringLiteral("t_SetREC")).value(0);
    QCOMPARE(row.value(QStringLiteral("F_amount")).toDouble(), 2.0);
    QCOMPARE(row.value(QStringLiteral("F_price")).toDouble(), 12.5);
    QCOMPARE(row.value(QStringLiteral("F_totalprice")).toDouble(), 24.9);

    // Showing a stored row keeps its stored amount.
    f.accessories.read();
    auto edit = f.form<TfrmSETrecEdit>(EditMode::Edit);
    QCOMPARE(edit->totalPriceBox()->value(), 24.9);
}

// The picker gets the code box's text and returns a code. The form fills the boxes from the
// matching t_goods row, and the code box takes the catalogue's spelling of a lower-case answer.
// The price comes from F_price1 (18.5), not F_price2. The typed amount stays, so the total is 3 ×
// 18.5 = 55.5. An empty answer leaves every box unchanged.
void TestDetailForms::partPickerFillsFromTheCatalogue() {
    Fixture f;
    QVERIFY(
        f.data.db().execute(QStringLiteral("insert into t_goods(F_code, F_name, F_spec, F_unit, F_address, "
                                           "F_price1, F_price2) values('BRG-6205', '深沟球轴承', '6205', "
                                           "'个', '哈尔滨', 18.5, 99)")));
    auto form = f.form<TfrmSETrecEdit>(EditMode::Add);
    QStringList asked;
    QString answer = QStringLiteral("brg-6205");
    form->setPartPicker([&](const QString& code) {
        asked << code;
        return answer;
    });
    QVERIFY(!form->partButton()->isHidden());
    OperatorTyping::replace(form->codeBox(), QStringLiteral("BRG"));
    OperatorTyping::replace(form->amountBox(), QStringLiteral("3"));
    form->partButton()->click();
    QCOMPARE(asked, QStringList{QStringLiteral("BRG")});
    QCOMPARE(form->codeBox()->text(), QStringLiteral("BRG-6205"));
    QCOMPARE(form->nameBox()->text(), QStringLiteral("深沟球轴承"));
    QCOMPARE(form->specBox()->text(), QStringLiteral("6205"));
    QCOMPARE(form->unitBox()->currentText(), QStringLiteral("个"));
    QCOMPARE(form->addressBox()->text(), QStringLiteral("哈尔滨"));
    QCOMPARE(form->priceBox()->value(), 18.5);
    QCOMPARE(form->amountBox()->value(), 3.0);
    QCOMPARE(form->totalPriceBox()->value(), 55.5);

    answer.clear();
    OperatorTyping::replace(form->nameBox(), QStringLiteral("自填"));
    form->pickPart();
    QCOMPARE(form->nameBox()->text(), QStringLiteral("自填"));
}

void TestDetailForms::continuousAddingWritesTheItemsRowsAndStartsAgain_data() {
    QTest::addColumn<bool>("isDocument");
    QTest::newRow("accessories") << false;
    QTest::newRow("documents") << true;
}

// With continuous adding on, each save writes a row and keeps the form open in add mode. It clears
// the name and the memo and puts focus back on the first field. It reloads the list and leaves it
// on the last row. Names are saved trimmed, so "  第一 " is stored without its spaces.
void TestDetailForms::continuousAddingWritesTheItemsRowsAndStartsAgain() {
    QFETCH(bool, isDocument);
    Fixture f;
    std::unique_ptr<DetailEditForm> form;
    QWidget* first = nullptr;
    QLineEdit* name = nullptr;
    QPlainTextEdit* memo = nullptr;
    if (isDocument) {
        auto document = f.form<TfrmFileRecEdit>(EditMode::Add);
        first = document->dateBox();
        name = document->nameBox();
        memo = document->memoBox();
        form = std::move(document);
    } else {
        auto accessory = f.form<TfrmSETrecEdit>(EditMode::Add);
        first = accessory->codeBox();
        name = accessory->nameBox();
        memo = accessory->memoBox();
        form = std::move(accessory);
    }
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The first field differs by kind: the date box for documents, the code box for accessories.
    QCOMPARE(QApplication::focusWidget(), first);
    ListCursor& list = isDocument ? f.documents : f.accessories;
    const QString table = isDocument ? QStringLiteral("t_fileREC") : QStringLiteral("t_SetREC");
    const QString nameColumn = isDocument ? QStringLiteral("F_FileName") : QStringLiteral("F_name");
    for (const QString& text : {QStringLiteral("  第一 "), QStringLiteral("第二")}) {
        OperatorTyping::replace(name, text);
        OperatorTyping::replace(memo, QStringLiteral(" 说明 "));
        QVERIFY(form->save());
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(),
                 isDocument ? QStringLiteral("设备文档信息 - 新增") : QStringLiteral("设备附件 - 新增"));
        QVERIFY(name->text().isEmpty());
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(list.currentRow(), list.count() - 1);
    }
    const QList<QVariantMap> rows = f.rows(table);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(nameColumn).toString(), QStringLiteral("第一"));
    QCOMPARE(rows.at(1).value(nameColumn).toString(), QStringLiteral("第二"));
    for (const QVariantMap& row : rows) {
        QCOMPARE(row.value(QStringLiteral("F_mainID")).toLongLong(), itemKey);
        // The accessory's remarks are saved as typed, the document's memos trimmed.
        QCOMPARE(row.value(isDocument ? QStringLiteral("F_memo2") : QStringLiteral("F_memo1")).toString(),
                 isDocument ? QStringLiteral("说明") : QStringLiteral(" 说明 "));
        if (isDocument)
            QCOMPARE(row.value(QStringLiteral("F_FileDate")).toString(), QStringLiteral("2025-03-04"));
    }
    // There is one reload per save, two in all, and the list ends on the second new row.
    QCOMPARE(list.reloads, 2);
    QCOMPARE(list.idAt(list.currentRow()), rows.at(1).value(QStringLiteral("F_ID")).toLongLong());

    // With continuous adding off, the next save accepts the dialog and hides it.
    form->continuousBox()->setChecked(false);
    OperatorTyping::replace(name, QStringLiteral("第三"));
    QVERIFY(form->save());
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QVERIFY(!form->isVisible());
}

// A name of only spaces fails the save with an information message and moves focus to the name
// box. Other input stays as typed, and no row is written or reload asked.
void TestDetailForms::documentNameIsRequired() {
    Fixture f;
    auto form = f.form<TfrmFileRecEdit>(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    OperatorTyping::replace(form->nameBox(), QStringLiteral("   "));
    OperatorTyping::replace(form->contentBox(), QStringLiteral("内容"));
    QVERIFY(!form->save());
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("文档名称不能为空！")});
    QCOMPARE(f.messages.shown().first().kind, Messages::Information);
    QCOMPARE(QApplication::focusWidget(), form->nameBox());
    QVERIFY(form->isVisible());
    QCOMPARE(form->contentBox()->toPlainText(), QStringLiteral("内容"));
    QVERIFY(f.rows(QStringLiteral("t_fileREC")).isEmpty());
    QCOMPARE(f.documents.reloads, 0);
}

// Browse passes the chooser a title and a filter. It puts the native path in the address box and
// the whole file name, extension included, in the name box. An empty choice counts as a cancel.
// Open passes the trimmed address; a blank address opens nothing and shows nothing. An opener that
// fails produces the no-program message with the address.
void TestDetailForms::documentBrowseFillsPlaceAndNameAndOpenPassesThePlace() {
    Fixture f;
    QTemporaryDir docs;
    const QString file = docs.filePath(QStringLiteral("验收报告 v2.final.PDF"));
    // Creates an empty file so the chosen path exists.
    QFile(file).open(QIODevice::WriteOnly);
    auto form = f.form<TfrmFileRecEdit>(EditMode::Add);
    QStringList dialogs;
    QString chosen = file;
    form->setFileChooser([&](QWidget*, const QString& title, const QString& filter) {
        dialogs << title + QLatin1Char('|') + filter;
        return chosen;
    });
    QStringList opened;
    bool opens = true;
    form->setOpener([&](const QString& target) {
        opened << target;
        return opens;
    });

    form->browseButton()->click();
    QCOMPARE(dialogs, QStringList{QStringLiteral("请选择excel源文件|所有文件 (*)")});
    QCOMPARE(form->addressBox()->text(), QDir::toNativeSeparators(file));
    QCOMPARE(form->nameBox()->text(), QStringLiteral("验收报告 v2.final.PDF"));

    chosen.clear(); // cancelled: the boxes stay
    form->browse();
    QCOMPARE(form->nameBox()->text(), QStringLiteral("验收报告 v2.final.PDF"));

    OperatorTyping::replace(form->addressBox(), QStringLiteral("  档案室 3 号柜  "));
    form->openButton()->click();
    OperatorTyping::replace(form->addressBox(), QStringLiteral("   "));
    form->openDocument();
    QCOMPARE(opened, QStringList{QStringLiteral("档案室 3 号柜")});
    QVERIFY(f.messages.shown().isEmpty());

    // No program for it: said, not silently dropped.
    OperatorTyping::replace(form->addressBox(), QDir::toNativeSeparators(file));
    opens = false;
    form->openDocument();
    QCOMPARE(f.messages.texts(), QStringList{TfrmFileRecEdit::noProgramText(QDir::toNativeSeparators(file))});
}

// The type box offers exactly the distinct non-empty names of type filetype and keeps text typed
// into it. The employee and unit boxes are checked after they take focus. The employee name
// inserted above must appear, and the unit entry the test does not insert comes from the fixture's
// starting code table.
void TestDetailForms::dropDownsOfferTheCodeLists() {
    Fixture f;
    const auto codeList = [&f](const QString& kind) {
        QStringList names;
        QSqlQuery q = f.data.db().run(
            QStringLiteral("select distinct F_name from t_code where F_name <> '' and F_type = ?"), {kind});
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    f.data.db().execute(QStringLiteral("insert into t_code(F_type, F_name) values('useemp', '李明')"));
    auto document = f.form<TfrmFileRecEdit>(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(document.get()));
    OperatorTyping::replace(document->typeBox(), QStringLiteral("自填类型"));
    QCOMPARE(document->typeBox()->count(), codeList(QStringLiteral("filetype")).size());
    QVERIFY(document->typeBox()->count() > 0);
    QCOMPARE(document->typeBox()->currentText(), QStringLiteral("自填类型"));
    document->empBox()->setFocus();
    QVERIFY(document->empBox()->findText(QStringLiteral("李明")) >= 0);
    document->reject();

    auto accessory = f.form<TfrmSETrecEdit>(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(accessory.get()));
    accessory->unitBox()->setFocus();
    QCOMPARE(accessory->unitBox()->count(), codeList(QStringLiteral("unit")).size());
    QVERIFY(accessory->unitBox()->findText(QStringLiteral("套")) >= 0);
}

// Three rows of this item and one row of another item; the list holds only the first three. Edit
// mode opens on the first row. next moves the list and reloads the boxes, dropping unsaved typing.
// next on the last row stays at row 2. The save writes only the row then shown and leaves the list
// on it.
void TestDetailForms::navigatorEditsTheRowItMovesTo() {
    Fixture f;
    QList<qint64> ids;
    for (const QString& code : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        ids << f.insertAccessory(code, QStringLiteral("配件") + code);
    f.insertAccessory(QStringLiteral("X"), QStringLiteral("别的设备"), itemKey + 1);
    auto form = f.form<TfrmSETrecEdit>(EditMode::Edit);
    QCOMPARE(form->targetKey(), ids.at(0));
    OperatorTyping::replace(form->nameBox(), QStringLiteral("不保存"));
    form->next();
    QCOMPARE(f.accessories.currentRow(), 1);
    QCOMPARE(form->nameBox()->text(), QStringLiteral("配件B"));
    form->last();
    QCOMPARE(form->codeBox()->text(), QStringLiteral("C"));
    form->next();
    QCOMPARE(f.accessories.currentRow(), 2);
    form->first();
    QCOMPARE(form->codeBox()->text(), QStringLiteral("A"));
    form->last();
    form->prior();
    QCOMPARE(form->targetKey(), ids.at(1));
    OperatorTyping::replace(form->nameBox(), QStringLiteral("改过的B"));
    QVERIFY(form->save());
    QCOMPARE(form->result(), int(QDialog::Accepted));
    const QList<QVariantMap> rows = f.rows(QStringLiteral("t_SetREC"));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).value(QStringLiteral("F_name")).toString(), QStringLiteral("配件A"));
    QCOMPARE(rows.at(1).value(QStringLiteral("F_name")).toString(), QStringLiteral("改过的B"));
    QCOMPARE(rows.at(1).value(QStringLiteral("F_mainID")).toLongLong(), itemKey);
    QCOMPARE(f.accessories.idAt(f.accessories.currentRow()), ids.at(1));
}

// Return and keypad Enter in single-line boxes move focus to the next field. Return in the
// multi-line content box starts a new line. Ctrl+S saves but keeps the form open, since continuous
// adding starts checked. Escape rejects the dialog without writing the typed name.
void TestDetailForms::keysMoveSaveAndCancel() {
    Fixture f;
    auto form = f.form<TfrmFileRecEdit>(EditMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->dateBox());
    form->typeBox()->setFocus();
    QTest::keyClick(form->typeBox(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->nameBox());
    QTest::keyClick(form->nameBox(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), form->empBox());

    OperatorTyping::replace(form->contentBox(), QStringLiteral("第一行"));
    QTest::keyClick(form->contentBox(), Qt::Key_Return);
    OperatorTyping::type(form->contentBox(), QStringLiteral("第二行"));
    QCOMPARE(form->contentBox()->toPlainText(), QStringLiteral("第一行\n第二行"));

    OperatorTyping::replace(form->nameBox(), QStringLiteral("图纸"));
    QTest::keyClick(form->nameBox(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.rows(QStringLiteral("t_fileREC")).size(), 1);
    QVERIFY(form->isVisible());

    OperatorTyping::replace(form->nameBox(), QStringLiteral("不要"));
    QTest::keyClick(form->nameBox(), Qt::Key_Escape);
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QVERIFY(!form->isVisible());
    QCOMPARE(f.rows(QStringLiteral("t_fileREC")).size(), 1);
}

// Dropping a column the insert writes makes the save fail. An Error message appears, the form
// stays open with its input, the list is not reloaded, and no transaction is left open.
void TestDetailForms::failingSaveKeepsTheFormAndTheInput() {
    Fixture f;
    auto form = f.form<TfrmSETrecEdit>(EditMode::Add);
    OperatorTyping::replace(form->nameBox(), QStringLiteral("皮带"));
    QVERIFY(f.data.db().execute(QStringLiteral("alter table t_SetREC drop column F_memo1")));
    QVERIFY(!form->save());
    QCOMPARE(f.messages.lastText(), QStringLiteral("保存失败，请检测数据库连接！"));
    QCOMPARE(f.messages.shown().last().kind, Messages::Error);
    QVERIFY(form->isVisible());
    QCOMPARE(form->nameBox()->text(), QStringLiteral("皮带"));
    QCOMPARE(f.accessories.reloads, 0);
    QVERIFY(!f.data.db().inTransaction());
}

// Runs only when the environment variable names a folder. It writes one picture of an accessory in
// edit mode and one of a document in add mode with boxes filled, using a longer summary.
void TestDetailForms::grabPictures() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the forms");
    QDir().mkpath(out);
    Fixture f;
    const QString summary =
        QStringLiteral("\n  设备编号:SB-001\n  设备名称:数控车床\n  设备类型:\\\\生产设备\\机床\n"
                       "  主机编号:JS-7\n  设备规格:CK6140\n  制造厂家:沈阳第一机床厂\n"
                       "  购置日期:2019-08-01\n  安装地点:一号厂房东侧\n  使用部门:\\\\生产部\n"
                       "  设备状态:正常使用\n  使用人员:王建国");
    f.insertAccessory(QStringLiteral("PJ-1"), QStringLiteral("主轴轴承"));
    {
        TfrmSETrecEdit form(f.data, &f.accessories, itemKey, summary);
        // A picker that returns nothing, set only so the part button shows in the picture.
        form.setPartPicker([](const QString&) { return QString(); });
        form.prepare(EditMode::Edit);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.grab().save(out + QStringLiteral("/accessory-edit.png")));
    }
    TfrmFileRecEdit form(f.data, &f.documents, itemKey, summary);
    form.prepare(EditMode::Add);
    form.nameBox()->setText(QStringLiteral("使用说明书.pdf"));
    form.addressBox()->setText(QStringLiteral("/srv/docs/使用说明书.pdf"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.grab().save(out + QStringLiteral("/document-new.png")));
}

QTEST_MAIN(TestDetailForms)
#include "tst_detailforms.moc"
