/*
 * Drives the event edit dialog for every event kind, in both the manager and tab variants, against
 * a fixture database. The Fixture fixes the clock, signs in as admin and seeds one equipment item
 * and one part. It also gives the dialog a ListCursor, which reads the kind's record ids straight
 * from its table. It creates a PartsUsedList only for kinds that have parts. Tests build a dialog
 * through Fixture::dialog and fill boxes by field name through setText and typePart. They then
 * call save and check the refusal messages, the focus and the row counts read back from the
 * database.
 */
#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/NumberEdit.h"
#include "common/RecordNavigator.h"
#include "db/RecordCursor.h"
#include "db/RecordSet.h"
#include "details/PartsUsedList.h"
#include "events/EventEditDialog.h"
#include "grid/RecordSetModel.h"
#include "parts/PartListBrowser.h"
#include "parts/TDlgGoodXz.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"
#include "support/ui/ModalStep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <memory>

// The event edit dialogs of the four kinds in both variants as the operator uses them: the checks in
// their order with the focus on the box to correct, the item chosen by its number, the parts of the
// record shown, continuous adding and the navigator, and the rows read back from the database.
class TestEventEditDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksComeInOrderAndFocusTheBox_data();
    void checksComeInOrderAndFocusTheBox();
    void continuousRepairsGetTheirOwnGroupsAndParts();
    void partsPickerAddsRowsThatAreStored();
    void navigatorShowsEachRecordsPartsAndSavesOnlyThose();
    void changeItemFillsBeforeAndAfter();
    void tabVariantWritesTheItemShown();
    void grabPictures();
};

namespace {

// Key of the equipment row seeded by Fixture; the queries below match it as the literal 11 in
// F_setID and F_SETid.
constexpr qint64 itemKey = 11;

// A list of one kind's records in key order, as the manager or the tab lists them.
class ListCursor : public RecordCursor {
public:
    // Reads at construction, so count and currentRow are valid before any dialog exists.
    ListCursor(Database& db, QString table) : m_db(db), m_table(std::move(table)) { read(); }

    int count() const override { return int(ids.size()); }
    int currentRow() const override { return current; }
    // QList::value returns 0 for a row outside the list.
    qint64 idAt(int row) const override { return ids.value(row); }
    void moveTo(int row) override { current = row; }
    // Rereads the table, then locates the id; an id no longer present makes indexOf give -1,
    // leaving no current row.
    void reloadAndLocate(qint64 id) override {
        read();
        current = int(ids.indexOf(id));
    }
    // Resets the position to the first id, or to -1 when the table is empty; the table name is
    // pasted into the SQL as given.
    void read() {
        ids.clear();
        QSqlQuery q = m_db.run(QStringLiteral("select F_ID from %1 order by F_ID").arg(m_table));
        while (q.next())
            ids << q.value(0).toLongLong();
        current = ids.isEmpty() ? -1 : 0;
    }

    // Ids are in ascending F_ID order, so a row number is an index into this list.
    QList<qint64> ids;
    int current = -1;

private:
    Database& m_db;
    QString m_table;
};

struct Fixture : ProgramFixture {
    // The list's initializer reads kind.table, so kind must stay declared before list; reordering
    // the fields would read an unset reference.
    explicit Fixture(EventKind::Id id = EventKind::Id::Repair)
        : kind(EventKind::of(id)), list(data.db(), kind.table), master(data.db()) {
        // On failure QVERIFY returns from the constructor, so the seeding below is skipped and the
        // failure is recorded.
        QVERIFY(isValid());
        // The fixed clock is why the edit date in the change test reads 2025-03-04.
        data.clock().fix(QDateTime(QDate(2025, 3, 4), QTime(9, 30)));
        loadSettings();
        signIn(QStringLiteral("admin"));
        // The department stored here is the value that the change test expects in both its before
        // and after boxes.
        QVERIFY(data.db().execute(
            QStringLiteral("insert into SETs(F_mainID, F_code, F_name, F_useDept, F_useStatus, "
                           "F_useFlag) values(?, 'SB-1', '数控车床', '\\\\生产部', '正常', 0)"),
            {itemKey}));
        // The one part at price 12.5 that typePart and the picker test look up by code PJ-1.
        QVERIFY(data.db().execute(
            QStringLiteral("insert into t_goods(F_code, F_name, F_type, F_spec, F_unit, "
                           "F_price1) values('PJ-1', '轴承', '标准件', '6204', '个', 12.5)")));
        // For kinds without parts this stays null, and the dialog is given a null parts list.
        if (kind.hasParts())
            parts = std::make_unique<PartsUsedList>(data.db(), kind.partsTable, master);
    }

    std::unique_ptr<EventEditDialog> dialog(EventEditDialog::Variant variant, EditMode mode) {
        // Rereads the list so that records inserted after construction (navigator test, second
        // dialog of the tab test) are visible, with the first one current.
        list.read();
        auto d = std::make_unique<EventEditDialog>(data, kind.id, variant, &list, parts.get());
        d->setItem({itemKey, QStringLiteral("SB-1"), QStringLiteral("数控车床")},
                   QStringLiteral("\n  设备编号:SB-1\n  设备名称:数控车床"));
        // The picker callback returns the code it is given instead of opening a chooser, so the
        // typed code is the one picked.
        d->setEquipmentPicker([](const QString& code) { return code; });
        d->prepare(mode);
        d->show();
        // Shown and activated so focus moves as it would for the operator, which the focus checks
        // depend on.
        d->activateWindow();
        return d;
    }

    qint64 count(const QString& sql, const QVariantList& params = {}) {
        // A null scalar converts to 0.
        return data.db().scalar(sql, params).toLongLong();
    }

    const EventKind& kind;
    ListCursor list;
    RecordSet master;
    std::unique_ptr<PartsUsedList> parts;
};

// Line edits get their text and combo boxes their edit text; a null box or any other widget type
// is left untouched without error.
void setText(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->setEditText(text);
}

// Types a part code into a new parts row, as the grid's editor commits it.
void typePart(EventEditDialog& d, const QString& code) {
    // The new row is the last one, whatever rows came before it.
    d.addPart();
    QAbstractItemModel* model = d.partsGrid()->sourceModel();
    const int row = model->rowCount() - 1;
    const int column =
        qobject_cast<RecordSetModel*>(model)->recordSet().fieldIndex(QStringLiteral("F_PJcode"));
    // Goes through the model's setData as the grid editor would, so the part lookup that fills
    // name and price runs.
    QVERIFY(model->setData(model->index(row, column), code));
}

} // namespace

// Each row is one kind and variant. The manager rows expect two refusals: the first for an empty
// name, then, after a name is typed, one for the missing equipment choice. The second typed pair
// is entered after the last save and never saved.
void TestEventEditDialog::checksComeInOrderAndFocusTheBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<QStringList>("typed"); // column=value pairs typed before each save
    QTest::addColumn<QStringList>("texts"); // the refusal of each save, in turn
    QTest::addColumn<QStringList>("focus"); // the box focused after each refusal
    const QString name = QStringLiteral("当前设备名称不能为空！");
    const QString choose = QStringLiteral("请先选择设备！");
    for (const EventKind::Id id : EventKind::all()) {
        const EventKind& k = EventKind::of(id);
        QTest::addRow("%s manager", qPrintable(k.code))
            << int(id) << false
            << QStringList{QStringLiteral("F_SETname=某设备"), QStringLiteral("F_SETcode=SB-9")}
            << QStringList{name, choose}
            << QStringList{QStringLiteral("F_SETname"), QStringLiteral("F_SETcode")};
        // Tab rows for kinds that pick equipment fail only on the name. The others fail on the
        // kind's own required column, with nothing typed.
        if (k.tabPicksEquipment)
            QTest::addRow("%s tab", qPrintable(k.code))
                << int(id) << true << QStringList{QStringLiteral("F_SETname=某设备")} << QStringList{name}
                << QStringList{QStringLiteral("F_SETname")};
        else
            QTest::addRow("%s tab", qPrintable(k.code))
                << int(id) << true << QStringList{} << QStringList{k.tabRequiredText}
                << QStringList{k.tabRequiredColumn};
    }
}

// Each save is refused in turn, nothing is written and the dialog stays open in new mode.
void TestEventEditDialog::checksComeInOrderAndFocusTheBox() {
    QFETCH(int, kind);
    QFETCH(bool, tab);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, focus);
    Fixture f{EventKind::Id(kind)};
    auto d = f.dialog(tab ? EventEditDialog::Variant::Tab : EventEditDialog::Variant::Manager, EditMode::Add);
    QCOMPARE(d->objectName(), f.kind.dialogName(tab));
    QCOMPARE(d->windowTitle(), f.kind.recordCaption + QStringLiteral(" - 新增"));
    // The code box exists in every manager dialog, and in tab dialogs only for kinds that pick
    // equipment.
    QCOMPARE(d->box(QStringLiteral("F_SETcode")) != nullptr, !tab || f.kind.tabPicksEquipment);
    // Messages are cleared before each save so that exactly one message belongs to each refusal.
    // Pair i is typed after refusal i, so the next save fails on the following check. For the
    // repair manager: the first save is refused on the name, then the name is typed; the second
    // save is refused on the equipment, then SB-9 is typed.
    for (int i = 0; i < texts.size(); ++i) {
        f.messages.clear();
        QVERIFY(!d->save());
        QCOMPARE(f.messages.texts(), QStringList{texts.at(i)});
        QCOMPARE(d->focusWidget(), d->box(focus.at(i)));
        if (i < typed.size()) {
            const QStringList pair = typed.at(i).split(QLatin1Char('='));
            setText(d->box(pair.at(0)), pair.at(1));
        }
    }
    QVERIFY(d->isVisible());
    QCOMPARE(f.count(QStringLiteral("select count(*) from %1").arg(f.kind.table)), 0);
}

// A new repair opens with one blank parts row; saved with "连续新增" twice, each repair keeps its own
// group and parts, the blank row is not stored, and the unticked completion date is stored as none.
void TestEventEditDialog::continuousRepairsGetTheirOwnGroupsAndParts() {
    Fixture f(EventKind::Id::Repair);
    auto d = f.dialog(EventEditDialog::Variant::Manager, EditMode::Add);
    // Repairs open with continuous adding unticked, unlike changes, which open with it ticked.
    QVERIFY(!d->continuousBox()->isChecked());
    d->continuousBox()->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        // Each pass starts with the single blank row, which shows that a continuous save resets
        // the parts to one blank row.
        QCOMPARE(f.parts->rows().rowCount(), 1);
        // Padded lower-case code and a wrong name are typed, yet the stored rows hold SB-1 and the
        // seeded name, so save resolves the item from the code.
        setText(d->box(QStringLiteral("F_SETcode")), QStringLiteral(" sb-1 "));
        setText(d->box(QStringLiteral("F_SETname")), QStringLiteral("typed"));
        setText(d->box(QStringLiteral("F_WXtype")), QStringLiteral("大修"));
        typePart(*d, QStringLiteral("PJ-1"));
        // Row 1, because row 0 is the blank row; the typed code filled the part's name and a total
        // of one unit at 12.5.
        QCOMPARE(f.parts->rows().value(1, QStringLiteral("F_PJname")).toString(), QStringLiteral("轴承"));
        QCOMPARE(f.parts->rows().value(1, QStringLiteral("F_totalprice")).toDouble(), 12.5);
        if (i == 1)
            typePart(*d, QStringLiteral("NOPE"));
        QVERIFY(d->save());
        QVERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("设备维修记录 - 新增"));
        // After a continuous save the dialog stays open in new mode, with focus on the date box.
        QCOMPARE(d->focusWidget(), d->box(QStringLiteral("F_WXdate")));
    }
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("配件编号为 \"NOPE\" 的配件不存在，请检查输入？")});
    QSqlQuery q =
        f.data.db().run(QStringLiteral("select F_ID, F_mainID, F_setID, F_SETcode, F_SETname, F_XFdate "
                                       "from T_WXmain order by F_ID"));
    QList<qint64> groups;
    while (q.next()) {
        QCOMPARE(q.value(2).toLongLong(), itemKey);
        QCOMPARE(q.value(3).toString(), QStringLiteral("SB-1"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("数控车床"));
        // Every stored row holds this completion date text, because the date box was never ticked.
        QCOMPARE(q.value(5).toString(), QStringLiteral("1900-08-14"));
        groups << q.value(1).toLongLong();
    }
    QCOMPARE(groups.size(), 2);
    QVERIFY(groups.at(0) != groups.at(1));
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXdetail where F_mainID = ?"), {groups.at(0)}),
             1);
    // The row whose code is unknown keeps what was typed and is stored with it.
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXdetail where F_mainID = ?"), {groups.at(1)}),
             2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_WXdetail")), 3);
}

// The parts name column's button opens the parts picker: the part chosen arrives as a row of quantity 1
// at the part's price, a part is offered once per opening, and the row is stored with the repair.
void TestEventEditDialog::partsPickerAddsRowsThatAreStored() {
    Fixture f(EventKind::Id::Repair);
    auto d = f.dialog(EventEditDialog::Variant::Manager, EditMode::Add);
    QCOMPARE(f.parts->rows().rowCount(), 1);
    // Registered before the click; the handler runs once the modal picker shows, and the second
    // pick fails because the part was already offered.
    whenShown<TDlgGoodXz>([](TDlgGoodXz& picker) {
        QVERIFY(picker.browser()->waitUntilLoaded());
        QVERIFY(picker.pickCurrent());
        QVERIFY(!picker.pickCurrent());
        picker.reject();
    });
    // The ellipsis on row 0, column 1 opens the picker, and the emit returns after the handler
    // rejects it.
    Q_EMIT d->partsGrid()->ellipsisClicked(0, 1);
    RecordSet& rows = f.parts->rows();
    // The picked part is appended after the blank row.
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rows.value(1, QStringLiteral("F_PJcode")).toString(), QStringLiteral("PJ-1"));
    QCOMPARE(rows.value(1, QStringLiteral("F_PJname")).toString(), QStringLiteral("轴承"));
    QCOMPARE(rows.value(1, QStringLiteral("F_amount")).toDouble(), 1.0);
    QCOMPARE(rows.value(1, QStringLiteral("F_totalprice")).toDouble(), 12.5);
    setText(d->box(QStringLiteral("F_SETcode")), QStringLiteral("SB-1"));
    setText(d->box(QStringLiteral("F_SETname")), QStringLiteral("typed"));
    setText(d->box(QStringLiteral("F_WXtype")), QStringLiteral("大修"));
    QVERIFY(d->save());
    QCOMPARE(
        f.count(QStringLiteral("select count(*) from T_WXdetail where F_PJcode = 'PJ-1' and F_amount = 1 "
                               "and F_totalprice = 12.5")),
        1);
}

// Moving to another record shows its parts and drops the parts edits not saved; saving there leaves
// the first record's parts as they were.
void TestEventEditDialog::navigatorShowsEachRecordsPartsAndSavesOnlyThose() {
    Fixture f(EventKind::Id::Maintenance);
    Database& db = f.data.db();
    // Groups 1 and 2 each get one main record and one part, G1 and G2, inserted in that order, so
    // F_ID order matches group order.
    for (int group : {1, 2}) {
        QVERIFY(db.execute(
            QStringLiteral("insert into T_BYmain(F_mainID, F_setID, F_SETcode, F_SETname, F_BYdate) "
                           "values(?, 11, 'SB-1', '数控车床', '2025-01-0%1')")
                .arg(group),
            {group}));
        QVERIFY(
            db.execute(QStringLiteral("insert into T_BYdetail(F_mainID, F_PJcode, F_amount) values(?, ?, 1)"),
                       {group, QStringLiteral("G%1").arg(group)}));
    }
    // Edit mode starts on the first listed record, so its part G1 is shown.
    auto d = f.dialog(EventEditDialog::Variant::Manager, EditMode::Edit);
    QVERIFY(d->navigator()->isVisible());
    QCOMPARE(f.parts->rows().value(0, QStringLiteral("F_PJcode")).toString(), QStringLiteral("G1"));
    // These edits are not saved before moving on.
    typePart(*d, QStringLiteral("PJ-1"));
    setText(d->box(QStringLiteral("F_name")), QStringLiteral("不存"));
    // Moving drops the typed part and name; the parts shown are reloaded for group 2 alone.
    d->next();
    QCOMPARE(f.parts->rows().rowCount(), 1);
    QCOMPARE(f.parts->rows().value(0, QStringLiteral("F_PJcode")).toString(), QStringLiteral("G2"));
    setText(d->box(QStringLiteral("F_name")), QStringLiteral("二保"));
    QVERIFY(d->save());
    // A save in edit mode closes the dialog.
    QVERIFY(!d->isVisible());
    QCOMPARE(
        f.count(QStringLiteral("select count(*) from T_BYdetail where F_mainID = 1 and F_PJcode = 'G1'")), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_BYdetail where F_mainID = 1")), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_BYdetail where F_mainID = 2")), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_BYmain where F_name = '二保' and F_mainID = 2")),
             1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_BYmain where F_name = '不存'")), 0);
}

void TestEventEditDialog::changeItemFillsBeforeAndAfter() {
    Fixture f(EventKind::Id::Change);
    auto d = f.dialog(EventEditDialog::Variant::Manager, EditMode::Add);
    // Change records open with continuous adding already ticked.
    QVERIFY(d->continuousBox()->isChecked());
    auto* item = qobject_cast<QComboBox*>(d->box(QStringLiteral("F_BGitem")));
    auto* before = qobject_cast<QLineEdit*>(d->box(QStringLiteral("F_BGbegin")));
    auto* after = qobject_cast<QLineEdit*>(d->box(QStringLiteral("F_BGend")));
    // Choosing an item before any equipment is refused: the name box gets focus and the before box
    // stays empty.
    item->setEditText(QStringLiteral("使用部门"));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("请先选择设备！")});
    QCOMPARE(d->focusWidget(), d->box(QStringLiteral("F_SETname")));
    QVERIFY(before->text().isEmpty());

    setText(d->box(QStringLiteral("F_SETcode")), QStringLiteral("SB-1"));
    d->pickEquipment();
    QCOMPARE(qobject_cast<QLineEdit*>(d->box(QStringLiteral("F_SETname")))->text(),
             QStringLiteral("数控车床"));
    // The item is cleared first so that the same item text is set anew after the equipment is
    // picked.
    item->setEditText(QString());
    item->setEditText(QStringLiteral("使用部门"));
    QCOMPARE(before->text(), QStringLiteral("\\\\生产部"));
    QCOMPARE(after->text(), QStringLiteral("\\\\生产部"));
    // A partial item text leaves the before value as it was.
    item->setEditText(QStringLiteral("使用"));
    QCOMPARE(before->text(), QStringLiteral("\\\\生产部"));
    // Operator and edit date come from the signed-in user and the fixed clock.
    QCOMPARE(qobject_cast<QLineEdit*>(d->box(QStringLiteral("F_operName")))->text(), QStringLiteral("admin"));
    QCOMPARE(qobject_cast<QLineEdit*>(d->box(QStringLiteral("F_editDate")))->text(),
             QStringLiteral("2025-03-04"));

    // A code no item has empties both boxes.
    setText(d->box(QStringLiteral("F_SETcode")), QStringLiteral("SB-404"));
    d->pickEquipment();
    QVERIFY(qobject_cast<QLineEdit*>(d->box(QStringLiteral("F_SETname")))->text().isEmpty());
    QVERIFY(qobject_cast<QLineEdit*>(d->box(QStringLiteral("F_SETcode")))->text().isEmpty());
}

// The tab variant adds to the item the main window shows, and an update leaves the item as stored.
void TestEventEditDialog::tabVariantWritesTheItemShown() {
    Fixture f(EventKind::Id::Accident);
    auto d = f.dialog(EventEditDialog::Variant::Tab, EditMode::Add);
    // The summary box shows the item text passed to setItem.
    QVERIFY(d->summaryBox()->toPlainText().contains(QStringLiteral("数控车床")));
    // Unticked so that the save closes the dialog.
    d->continuousBox()->setChecked(false);
    setText(d->box(QStringLiteral("F_SGtype")), QStringLiteral("责任事故"));
    qobject_cast<NumberEdit*>(d->box(QStringLiteral("F_SSprice")))->setValue(1234.5);
    QVERIFY(d->save());
    QVERIFY(!d->isVisible());
    // Stored with the item key and code given to setItem and the signed-in operator.
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_SGrec where F_SETid = 11 and F_SETcode = 'SB-1' "
                                    "and F_SSprice = 1234.5 and F_operName = 'admin'")),
             1);
    // Set directly in the table; the edit below must save without overwriting it.
    QVERIFY(f.data.db().execute(QStringLiteral("update T_SGrec set F_SGdept = '安全科'")));
    // The second dialog rereads the list, so the record just stored is current and its values are
    // shown.
    auto edit = f.dialog(EventEditDialog::Variant::Tab, EditMode::Edit);
    QCOMPARE(qobject_cast<QComboBox*>(edit->box(QStringLiteral("F_SGtype")))->currentText(),
             QStringLiteral("责任事故"));
    setText(edit->box(QStringLiteral("F_SGjibie")), QStringLiteral("一般"));
    QVERIFY(edit->save());
    QCOMPARE(f.count(QStringLiteral("select count(*) from T_SGrec where F_SETid = 11 and F_SGjibie = '一般' "
                                    "and F_SGdept = '安全科'")),
             1);
}

void TestEventEditDialog::grabPictures() {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the dialogs");
    QDir().mkpath(out);
    for (const EventKind::Id id : EventKind::all()) {
        for (const bool tab : {false, true}) {
            // A new fixture and database for each kind and variant; kinds with parts get one part
            // row, and each picture is named after the dialog's object name.
            Fixture f(id);
            auto d = f.dialog(tab ? EventEditDialog::Variant::Tab : EventEditDialog::Variant::Manager,
                              EditMode::Add);
            if (f.parts)
                typePart(*d, QStringLiteral("PJ-1"));
            // Waits until the window is on screen, so the grab is not blank.
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            QVERIFY(d->grab().save(out + QLatin1Char('/') + d->objectName() + QStringLiteral(".png")));
        }
    }
}

QTEST_MAIN(TestEventEditDialog)
#include "tst_eventeditdialog.moc"
