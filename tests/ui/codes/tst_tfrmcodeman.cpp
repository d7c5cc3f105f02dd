/*
 * Tests TFrmCodeMan, a window with one tab per CodeListKinds entry, each listing the t_code rows
 * of one kind. Each test runs against a ProgramFixture database seeded with three wxfactory rows,
 * two usestatus rows and one unit row. The tests switch between browse and edit mode through
 * commands, keys and the mouse, and type into the grid's cell editors with OperatorTyping. They
 * then compare what the database holds (stored), what the grid shows (shown) and the texts
 * ScriptedMessages recorded. checkMode is the shared check of which commands, tabs and grid are
 * enabled in each mode. Answers are queued before the action that asks, and whenShown scripts the
 * modal dialogs.
 */
#include "app/DataModule.h"
#include "codes/CodeListKinds.h"
#include "codes/TFrmCodeMan.h"
#include "common/DataGrid.h"
#include "common/GridPrinter.h"
#include "common/TFrmDispFieldXZ.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedMessages.h"
#include "support/ui/ModalStep.h"
#include "support/ui/OperatorTyping.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPrintPreviewDialog>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The code list window as the operator uses it: its buttons, keys and tabs, typing into the grid,
// and the rows read back from the database and the texts the messages showed.
class TestTFrmCodeMan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Slots ending in _data supply the rows for the slot of the same name that follows them.
    void opensOnTheFirstListWithItsCaption();
    void toolbarFollowsTheMode_data();
    void toolbarFollowsTheMode();
    void typedRowsAreSavedInOneBatchAsTyped();
    void cancelRemovesEveryTypedRow();
    void refusedSaveStaysInEditMode();
    void deleteAsksAndWritesAtOnce_data();
    void deleteAsksAndWritesAtOnce();
    void leavingWithPendingChangesAsks_data();
    void leavingWithPendingChangesAsks();
    void keysAndDoubleClickRunTheCommands();
    void printTitlesThePreviewWithTheColumnTitle();
    void columnChooserHidesTheColumnUntilTheWindowCloses();
    void openShowsTheWindowModally();
    void grabPictures();
};

namespace {

const QString wxfactory = QStringLiteral("wxfactory");
// These are inserted in this order, so their F_ID order, which stored() sorts by, is this order as
// well.
const QStringList factories{QStringLiteral("甲厂"), QStringLiteral("乙厂"), QStringLiteral("丙厂")};

// Returns the index of the kind in CodeListKinds::all(), or -1 when the kind is absent. The tests
// use it as a tab index, which relies on the tabs following that list, as
// opensOnTheFirstListWithItsCaption checks.
int tabOf(const QString& kind) {
    const QList<CodeListKind>& all = CodeListKinds::all();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).kind == kind)
            return i;
    }
    return -1;
}

struct Fixture : ProgramFixture {
    bool ready = false;

    Fixture() {
        // The && chain stops at the first step that fails and leaves ready false. Every test
        // checks ready first. The table is emptied first, so the seeded rows are the only ones.
        ready = isValid() && data.db().execute(QStringLiteral("delete from t_code")) &&
                add(wxfactory, factories) &&
                add(QStringLiteral("usestatus"), {QStringLiteral("正常使用"), QStringLiteral("闲置")}) &&
                add(QStringLiteral("unit"), {QStringLiteral("台")});
        // The clock is set even when the seeding failed, so anything dated by the window, such as
        // the printed footer in grabPictures, does not depend on the real time.
        data.clock().fix(QDateTime(QDate(2025, 3, 4), QTime(9, 30)));
    }

    // Values are bound as parameters, not spliced into the SQL. The loop stops at the first insert
    // that fails and returns false.
    bool add(const QString& kind, const QStringList& values) {
        for (const QString& value : values) {
            if (!data.db().execute(QStringLiteral("insert into t_code(F_type, F_name) values(?, ?)"),
                                   {kind, value}))
                return false;
        }
        return true;
    }

    // "kind value" of every stored row, in key order.
    QStringList stored() {
        QStringList out;
        QSqlQuery q = data.db().run(QStringLiteral("select F_type, F_name from t_code order by F_ID"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return out;
    }
    QStringList stored(const QString& kind) {
        // Gives only this kind's values, in F_ID order, which is the order they were saved in.
        QStringList out;
        QSqlQuery q =
            data.db().run(QStringLiteral("select F_name from t_code where F_type = ? order by F_ID"), {kind});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// The values the grid shows, in row order.
QStringList shown(const TFrmCodeMan& window) {
    // Reads column 0 of the grid's model, so rows that are typed but not yet saved are included.
    QStringList out;
    const QAbstractItemModel* model = window.grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

// The cell editor open in the grid, if any.
QWidget* openEditor(const TFrmCodeMan& window) {
    // indexWidget gives null when the current cell has no editor open, which lets tests check
    // whether editing is still under way.
    QTableView* view = window.grid()->view();
    return view->indexWidget(view->currentIndex());
}

// Types into the editor of the current cell.
void typeValue(TFrmCodeMan& window, const QString& text) {
    QWidget* editor = openEditor(window);
    // A QVERIFY failure here only returns from this helper. The calling test records the failure
    // and goes on to its next line.
    QVERIFY(editor);
    OperatorTyping::type(editor, text);
}

// Browse mode: everything but "保存" and "取消", the tabs and a read-only grid; edit mode the reverse.
void checkMode(const TFrmCodeMan& window, bool editing) {
    QCOMPARE(window.isEditing(), editing);
    for (auto c : {TFrmCodeMan::Add, TFrmCodeMan::Edit, TFrmCodeMan::Remove, TFrmCodeMan::Print,
                   TFrmCodeMan::Refresh, TFrmCodeMan::Exit})
        QVERIFY2(window.command(c)->isEnabled() != editing, qPrintable(window.command(c)->text()));
    QCOMPARE(window.command(TFrmCodeMan::Save)->isEnabled(), editing);
    QCOMPARE(window.command(TFrmCodeMan::Cancel)->isEnabled(), editing);
    QCOMPARE(window.tabs()->isEnabled(), !editing);
    QCOMPARE(window.grid()->isReadOnly(), !editing);
}

} // namespace

void TestTFrmCodeMan::opensOnTheFirstListWithItsCaption() {
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    QCOMPARE(window.windowTitle(), QStringLiteral("选项设置..."));
    QStringList captions;
    for (int i = 0; i < window.tabs()->count(); ++i)
        captions << window.tabs()->tabText(i);
    QStringList expected;
    for (const CodeListKind& kind : CodeListKinds::all())
        expected << kind.caption;
    QCOMPARE(captions, expected);
    // mid(16) returns every caption from index 16 on, so this comparison also pins the tab count
    // at 18.
    QCOMPARE(captions.mid(16), (QStringList{QStringLiteral("变更项目"), QStringLiteral("事故部门")}));
    QStringList texts;
    // The loop walks the integers from Add to Exit and casts them back to Command, which relies on
    // those enumerators being consecutive in this order.
    for (int c = TFrmCodeMan::Add; c <= TFrmCodeMan::Exit; ++c)
        texts << window.command(TFrmCodeMan::Command(c))->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"),
                                 QStringLiteral("保存"), QStringLiteral("取消"), QStringLiteral("打印"),
                                 QStringLiteral("刷新"), QStringLiteral("退出")}));

    // The window opens on the first tab, usestatus, with one column titled after that kind.
    QCOMPARE(window.tabs()->currentIndex(), 0);
    QCOMPARE(window.kind(), QStringLiteral("usestatus"));
    QCOMPARE(window.grid()->columns().size(), 1);
    QCOMPARE(window.grid()->column(0).caption, QStringLiteral("设备状态"));
    QCOMPARE(shown(window), (QStringList{QStringLiteral("正常使用"), QStringLiteral("闲置")}));
    QCOMPARE(window.statusText(2), QStringLiteral("记录数：2"));
    QCOMPARE(window.statusText(3), QStringLiteral("Corvane软件  "));
    checkMode(window, false);

    // Choosing a tab shows its list under its caption.
    window.tabs()->setCurrentIndex(tabOf(wxfactory));
    QCOMPARE(window.kind(), wxfactory);
    QCOMPARE(window.grid()->column(0).caption, QStringLiteral("维修厂商"));
    QCOMPARE(shown(window), factories);
    QCOMPARE(window.statusText(2), QStringLiteral("记录数：3"));
    // selectKind returns whether the tab changed. sgdept has no rows, so its list is empty, and no
    // message is shown.
    QVERIFY(window.selectKind(tabOf(QStringLiteral("sgdept"))));
    QCOMPARE(window.tabs()->currentIndex(), tabOf(QStringLiteral("sgdept")));
    QCOMPARE(shown(window), QStringList());
    QVERIFY(f.messages.shown().isEmpty());
}

void TestTFrmCodeMan::toolbarFollowsTheMode_data() {
    // Each row gives the tab, the commands to trigger in order, the mode expected afterwards and
    // the message texts expected.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QStringList>("messages");

    using W = TFrmCodeMan;
    QTest::newRow("新增") << wxfactory << QList<int>{W::Add} << true << QStringList();
    QTest::newRow("修改") << wxfactory << QList<int>{W::Edit} << true << QStringList();
    QTest::newRow("修改 then 保存") << wxfactory << QList<int>{W::Edit, W::Save} << false << QStringList();
    QTest::newRow("新增 then 取消") << wxfactory << QList<int>{W::Add, W::Cancel} << false << QStringList();
    // Edit and delete on a list with no rows are refused with a message and leave the window in
    // browse mode.
    QTest::newRow("修改 on an empty list")
        << QStringLiteral("sgdept") << QList<int>{W::Edit} << false << QStringList{W::emptyEditText()};
    QTest::newRow("删除 on an empty list")
        << QStringLiteral("sgdept") << QList<int>{W::Remove} << false << QStringList{W::emptyDeleteText()};
    QTest::newRow("刷新") << wxfactory << QList<int>{W::Refresh} << false << QStringList();
}

void TestTFrmCodeMan::toolbarFollowsTheMode() {
    QFETCH(QString, kind);
    QFETCH(QList<int>, commands);
    QFETCH(bool, editing);
    QFETCH(QStringList, messages);
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(window.selectKind(tabOf(kind)));
    for (int c : commands)
        window.command(TFrmCodeMan::Command(c))->trigger();
    checkMode(window, editing);
    QCOMPARE(f.messages.texts(), messages);
    if (!messages.isEmpty())
        QCOMPARE(f.messages.shown().at(0).kind,
                 commands.last() == TFrmCodeMan::Edit ? Messages::Error : Messages::Information);
}

void TestTFrmCodeMan::typedRowsAreSavedInOneBatchAsTyped() {
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.selectKind(tabOf(wxfactory)));

    // An apostrophe, double quotes and a percent sign must reach the database exactly as typed.
    const QString quoted = QStringLiteral("O'Neil \"北方\" 50%");
    window.add();
    // add puts the new row at source row 3, after the three seeded rows.
    QCOMPARE(window.grid()->currentSourceRow(), 3);
    typeValue(window, quoted);
    // Down on the last row commits the value and adds a row for the next one.
    QTest::keyClick(window.grid()->view(), Qt::Key_Down);
    QCOMPARE(window.grid()->currentSourceRow(), 4);
    typeValue(window, QStringLiteral("丁厂"));
    // The record count includes the two typed rows, yet the database still holds only the seeded
    // ones until save.
    QCOMPARE(window.statusText(2), QStringLiteral("记录数：5"));
    QCOMPARE(f.stored(wxfactory), factories);

    // "保存" takes the value still in the editor too.
    QVERIFY(window.save());
    checkMode(window, false);
    QCOMPARE(f.stored(wxfactory), (factories + QStringList{quoted, QStringLiteral("丁厂")}));
    QCOMPARE(shown(window), (factories + QStringList{quoted, QStringLiteral("丁厂")}));
    QVERIFY(f.messages.shown().isEmpty());

    // Editing in place changes the row and adds none.
    window.edit();
    QTableView* view = window.grid()->view();
    window.grid()->setCurrentSourceRow(1);
    view->edit(view->currentIndex());
    QWidget* editor = openEditor(window);
    QVERIFY(editor);
    // Ctrl+A selects the editor's text so that the typing replaces it. Return then commits the
    // edit before save.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    OperatorTyping::type(editor, QStringLiteral("乙厂(新)"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(window.save());
    QCOMPARE(f.stored(wxfactory), (QStringList{QStringLiteral("甲厂"), QStringLiteral("乙厂(新)"),
                                               QStringLiteral("丙厂"), quoted, QStringLiteral("丁厂")}));
}

void TestTFrmCodeMan::cancelRemovesEveryTypedRow() {
    Fixture f;
    QVERIFY(f.ready);
    const QStringList before = f.stored();
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.selectKind(tabOf(wxfactory)));
    window.add();
    typeValue(window, QStringLiteral("丁厂"));
    QTest::keyClick(window.grid()->view(), Qt::Key_Down);
    typeValue(window, QStringLiteral("戊厂"));
    QTest::keyClick(window.grid()->view(), Qt::Key_Down);
    typeValue(window, QStringLiteral("己厂"));
    // The three seeded rows plus three typed rows make six rows in the grid.
    QCOMPARE(window.grid()->rowCount(), 6);

    window.cancel();
    checkMode(window, false);
    QCOMPARE(shown(window), factories);
    QCOMPARE(window.statusText(2), QStringLiteral("记录数：3"));
    QVERIFY(!window.store().hasPendingEdits());
    // Compared with the snapshot of all kinds taken before the window opened, so cancel touched no
    // other list either.
    QCOMPARE(f.stored(), before);
    QVERIFY(f.messages.shown().isEmpty());
}

void TestTFrmCodeMan::refusedSaveStaysInEditMode() {
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.selectKind(tabOf(wxfactory)));

    window.add();
    typeValue(window, QStringLiteral("丁厂"));
    QTest::keyClick(window.grid()->view(), Qt::Key_Down);
    // The leading blank does not hide the duplicate: the refusal names the value without the
    // blank, so values are compared trimmed.
    typeValue(window, QStringLiteral(" 乙厂"));
    // The current row is moved away before save. After the refusal it is back on row 4, the
    // offending row, with its editor open.
    window.grid()->setCurrentSourceRow(0);
    QVERIFY(!window.save());
    QCOMPARE(f.messages.texts(), QStringList{CodeListStore::repeatedValueText(QStringLiteral("乙厂"))});
    checkMode(window, true);
    QCOMPARE(window.grid()->currentSourceRow(), 4);
    QVERIFY(openEditor(window));
    QCOMPARE(f.stored(wxfactory), factories);

    // Corrected, it saves; a row added but left blank is not stored.
    QTest::keyClick(openEditor(window), Qt::Key_A, Qt::ControlModifier);
    OperatorTyping::type(openEditor(window), QStringLiteral("戊厂"));
    // Down on the last row adds a new blank row. save() leaves that row out of the database, and
    // the grid ends with five rows.
    QTest::keyClick(window.grid()->view(), Qt::Key_Down);
    QVERIFY(openEditor(window));
    QVERIFY(window.save());
    QCOMPARE(f.stored(wxfactory), (factories + QStringList{QStringLiteral("丁厂"), QStringLiteral("戊厂")}));
    QCOMPARE(window.grid()->rowCount(), 5);
}

void TestTFrmCodeMan::deleteAsksAndWritesAtOnce_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");
    // Row 1 holds 乙厂, the row selected before the delete, so only Yes removes it.
    QTest::newRow("yes") << int(Messages::Yes) << QStringList{QStringLiteral("甲厂"), QStringLiteral("丙厂")};
    QTest::newRow("no") << int(Messages::No) << factories;
}

void TestTFrmCodeMan::deleteAsksAndWritesAtOnce() {
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(window.selectKind(tabOf(wxfactory)));
    window.grid()->setCurrentSourceRow(1);

    f.messages.answer(answer);
    // The delete is written at once without a save, and the window stays in browse mode with
    // nothing pending.
    window.remove();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("真的要删除 \"维修厂商\"乙厂吗？")});
    QCOMPARE(f.messages.shown().at(0).kind, Messages::Question);
    QCOMPARE(f.stored(wxfactory), after);
    QCOMPARE(shown(window), after);
    checkMode(window, false);
    QVERIFY(!window.store().hasPendingEdits());

    // The caption is the tab's as shown, blanks and all.
    QVERIFY(window.selectKind(tabOf(QStringLiteral("unit"))));
    f.messages.clear();
    f.messages.answer(Messages::No);
    window.remove();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("真的要删除 \"单    位\"台吗？")});
}

void TestTFrmCodeMan::leavingWithPendingChangesAsks_data() {
    QTest::addColumn<bool>("closing"); // else another tab
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QStringList>("after");

    // For each way of leaving, closing the window or switching the tab, there are three rows. Save
    // stores 丁厂 and leaves. Discard leaves with nothing stored. Typing 甲厂 repeats a seeded value,
    // so the save is refused and the window stays.
    const QStringList saved = factories + QStringList{QStringLiteral("丁厂")};
    for (bool closing : {false, true}) {
        const char* way = closing ? "close" : "tab";
        QTest::addRow("%s, save", way)
            << closing << int(Messages::Yes) << QStringLiteral("丁厂") << true << saved;
        QTest::addRow("%s, discard", way)
            << closing << int(Messages::No) << QStringLiteral("丁厂") << true << factories;
        QTest::addRow("%s, save refused", way)
            << closing << int(Messages::Yes) << QStringLiteral("甲厂") << false << factories;
    }
}

void TestTFrmCodeMan::leavingWithPendingChangesAsks() {
    QFETCH(bool, closing);
    QFETCH(int, answer);
    QFETCH(QString, typed);
    QFETCH(bool, left);
    QFETCH(QStringList, after);
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.selectKind(tabOf(wxfactory)));
    window.add();
    typeValue(window, typed);

    // The answer is queued before the leaving action, because that action asks the pending-changes
    // question.
    f.messages.answer(answer);
    if (closing)
        window.close();
    else
        QCOMPARE(window.selectKind(0), left);
    QCOMPARE(f.messages.texts().value(0), TFrmCodeMan::pendingChangesQuestion());
    QCOMPARE(f.stored(wxfactory), after);
    if (closing) {
        // The window closes only when it was allowed to leave.
        QCOMPARE(window.isVisible(), !left);
    } else {
        QCOMPARE(window.kind(), left ? QStringLiteral("usestatus") : wxfactory);
        QCOMPARE(window.tabs()->currentIndex(), left ? 0 : tabOf(wxfactory));
    }
    if (left) {
        QVERIFY(!window.store().hasPendingEdits());
    } else {
        // The typed row is still there to correct.
        checkMode(window, true);
        QCOMPARE(shown(window), factories + QStringList{typed});
    }
}

void TestTFrmCodeMan::keysAndDoubleClickRunTheCommands() {
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.selectKind(tabOf(wxfactory)));
    QTableView* view = window.grid()->view();
    view->setFocus();

    // With the view focused, Ctrl+A runs the add command and adds row 4. Ctrl+S, pressed in the
    // open editor, saves the typed value.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    checkMode(window, true);
    QCOMPARE(window.grid()->rowCount(), 4);
    typeValue(window, QStringLiteral("丁厂"));
    QTest::keyClick(openEditor(window), Qt::Key_S, Qt::ControlModifier);
    checkMode(window, false);
    QCOMPARE(f.stored(wxfactory), factories + QStringList{QStringLiteral("丁厂")});

    // Keys of disabled commands do nothing: Ctrl+A and Delete in edit mode.
    QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
    checkMode(window, true);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(window.grid()->rowCount(), 4);
    QVERIFY(f.messages.shown().isEmpty());
    // Esc cancels in edit mode.
    QTest::keyClick(view, Qt::Key_Escape);
    checkMode(window, false);
    QVERIFY(window.isVisible());

    f.messages.answer(Messages::No);
    // In browse mode Delete asks the delete question. No keeps the row, so only the message count
    // changes.
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(f.messages.texts().size(), 1);
    QVERIFY(f.messages.lastText().startsWith(QStringLiteral("真的要删除 \"维修厂商\"")));

    // Row 2 holds 丙厂. The single click makes it current before the double-click opens it for
    // editing.
    const QRect cell = view->visualRect(window.grid()->model()->index(2, 0));
    QVERIFY(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    checkMode(window, true);
    window.cancel();

    // Esc in browse mode closes the window.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(f.stored(wxfactory), factories + QStringList{QStringLiteral("丁厂")});
}

void TestTFrmCodeMan::printTitlesThePreviewWithTheColumnTitle() {
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    QVERIFY(window.selectKind(tabOf(wxfactory)));
    QString title;
    QString footer;
    QStringList printed;
    window.setPreviewer([&](const QAbstractItemModel& model, const GridColumns& columns, const QString& t,
                            const QString& foot) {
        title = t;
        footer = foot;
        QCOMPARE(columns.size(), 1);
        QCOMPARE(columns.at(0).caption, QStringLiteral("维修厂商"));
        // Column 2 is taken only when the model's header there matches the grid column's field
        // name, ignoring case. Otherwise the column is -1 and the check below fails, so the
        // previewer must get the model with that field in column 2.
        const int column = columns.at(0).field.compare(model.headerData(2, Qt::Horizontal).toString(),
                                                       Qt::CaseInsensitive) == 0
                               ? 2
                               : -1;
        QCOMPARE(column, 2);
        for (int row = 0; row < model.rowCount(); ++row)
            printed << model.index(row, column).data().toString();
    });
    window.print();
    // The preview title is the column caption followed by 设置, and the footer passed on is the
    // literal date.
    QCOMPARE(title, QStringLiteral("维修厂商设置"));
    QCOMPARE(footer, QStringLiteral("date"));
    QCOMPARE(printed, factories);

    // Without a previewer of its own the window shows the print preview.
    TFrmCodeMan plain(f.data);
    bool previewed = false;
    // whenShown rejects the real preview dialog as soon as it appears, so print() returns.
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& dialog) {
        previewed = true;
        dialog.reject();
    });
    plain.print();
    QVERIFY(previewed);
}

void TestTFrmCodeMan::columnChooserHidesTheColumnUntilTheWindowCloses() {
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    // The column chooser is reached through the grid's context menu, which lists the grid's
    // actions.
    QVERIFY(window.grid()->actions().contains(window.chooseFieldsAction()));
    QCOMPARE(window.grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
    whenShown<TFrmDispFieldXZ>([](TFrmDispFieldXZ& dialog) {
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(dialog.title(0), QStringLiteral("设备状态"));
        // Unticking the only column and accepting hides it in the grid.
        dialog.setTicked(0, false);
        dialog.accept();
    });
    window.chooseFieldsAction()->trigger();
    QVERIFY(!window.grid()->columns().at(0).visible);

    QVERIFY(window.selectKind(tabOf(wxfactory)));
    // The hidden state outlives a tab switch, even though the caption changes to the new kind's.
    QVERIFY(!window.grid()->columns().at(0).visible);
    QCOMPARE(window.grid()->column(0).caption, QStringLiteral("维修厂商"));

    TFrmCodeMan next(f.data);
    // A new window starts with the column visible again, so the choice lasts only for that window.
    QVERIFY(next.grid()->columns().at(0).visible);
}

void TestTFrmCodeMan::openShowsTheWindowModally() {
    Fixture f;
    QVERIFY(f.ready);
    bool modal = false;
    // open() blocks in a modal loop. A zero-delay timer fires inside that loop, sees the window as
    // the active modal widget, and calls exit() so that open returns.
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<TFrmCodeMan*>(QApplication::activeModalWidget())) {
            modal = true;
            window->exit();
        }
    });
    TFrmCodeMan::open(f.data, nullptr);
    QVERIFY(modal);
}

void TestTFrmCodeMan::grabPictures() {
    // Writes browse and edit pictures and a PDF of the printed list only when the environment
    // variable names an output folder.
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set TRSETS_GRAB_DIR to write pictures of the window");
    QDir().mkpath(out);
    Fixture f;
    QVERIFY(f.ready);
    TFrmCodeMan window(f.data);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.grab().save(out + QStringLiteral("/codelist-browse.png")));
    QVERIFY(window.selectKind(tabOf(wxfactory)));
    window.add();
    typeValue(window, QStringLiteral("丁厂"));
    QVERIFY(window.grab().save(out + QStringLiteral("/codelist-edit.png")));
    QVERIFY(window.save());
    // The previewer is replaced by a GridPrinter that writes a PDF instead of showing a dialog.
    // Its footer is built from the fixture clock's day.
    window.setPreviewer([&](const QAbstractItemModel& model, const GridColumns& columns, const QString& title,
                            const QString& footer) {
        GridPrinter printer(model, columns,
                            {title, {}, GridPrintLayout::footerText(footer, f.data.clock().today())},
                            f.messages);
        QVERIFY(printer.exportPdf(out + QStringLiteral("/codelist-print.pdf")));
    });
    window.print();
}

QTEST_MAIN(TestTFrmCodeMan)
#include "tst_tfrmcodeman.moc"
