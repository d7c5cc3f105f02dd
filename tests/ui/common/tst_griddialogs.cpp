/*
 * Exercises three grid dialogs through their public methods: the sort dialog TfrmRowArrangeGl, the
 * field chooser TFrmDispFieldXZ and the value prompt TDLGeditCurList. The plain tests drive the
 * sort dialog directly. They click direction cycles and move rows, then compare the sort text it
 * builds. The modal tests first register a step with whenShown and then call the blocking opener,
 * so the step can act on the shown dialog and accept or reject it. ScriptedMessages takes the
 * place of message boxes and records each text and kind, which the tests compare afterwards.
 */
#include "common/DataGrid.h"
#include "common/TDLGeditCurList.h"
#include "common/TFrmDispFieldXZ.h"
#include "common/TfrmRowArrangeGl.h"
#include "support/ScriptedMessages.h"
#include "support/ui/ModalStep.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Builds one column; visible defaults to true, so only a caller that passes false gets a hidden
// column.
GridColumn gridColumn(const QString& field, const QString& caption, bool visible = true) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.visible = visible;
    return c;
}

// Field names are in mixed case while every expected sort text is lower case, so these rows also
// check that the dialog lower-cases the field it writes. The third column is hidden.
GridColumns threeColumns() {
    return {gridColumn(QStringLiteral("F_Code"), QStringLiteral("设备编号")),
            gridColumn(QStringLiteral("F_name"), QStringLiteral("设备名称")),
            gridColumn(QStringLiteral("F_spec"), QStringLiteral("规格"), false)};
}

} // namespace

class TestGridDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sortText_data();
    void sortText();
    void directionCycles();
    void movesStopAtTheEnds();
    void sortDialogOkAndCancel();
    void fieldChooserOkAndCancel();
    void valueDialogAsksAndCancels();
    void pictureNameRefusesBlankAndExisting();
};

void TestGridDialogs::sortText_data() {
    QTest::addColumn<GridColumns>("columns");
    QTest::addColumn<QList<int>>("cycles");    // direction clicks per row
    QTest::addColumn<QList<int>>("movesDown"); // rows moved down one step, in turn
    QTest::addColumn<QString>("text");

    // Worked case: row 0 clicked once is ascending, row 1 clicked twice is descending, row 2 is
    // never clicked and is left out. Every chosen entry, the last included, ends with a comma.
    QTest::newRow("ascending first, descending second")
        << threeColumns() << QList<int>{1, 2, 0} << QList<int>{} << "f_code ASC,f_name DESC,";
    QTest::newRow("nothing chosen") << threeColumns() << QList<int>{0, 0, 0} << QList<int>{} << "";
    // Three clicks go empty, ascending, descending and back to empty, so row 0 drops out and only
    // row 1's single click remains.
    QTest::newRow("back to empty after three")
        << threeColumns() << QList<int>{3, 1, 0} << QList<int>{} << "f_name ASC,";
    QTest::newRow("hidden columns sort too")
        << threeColumns() << QList<int>{0, 0, 2} << QList<int>{} << "f_spec DESC,";
    // Moving row 0 down swaps it with row 1, so the name column now comes first and still carries
    // its descending choice.
    QTest::newRow("moved row takes its direction along")
        << threeColumns() << QList<int>{1, 2, 0} << QList<int>{0} << "f_name DESC,f_code ASC,";

    // Both rows now show one caption, and the text must still name row 1's own field, so rows are
    // not matched by caption.
    GridColumns sameTitle = threeColumns();
    sameTitle[1].caption = sameTitle[0].caption;
    QTest::newRow("two columns with one title keep their own fields")
        << sameTitle << QList<int>{0, 1, 0} << QList<int>{} << "f_name ASC,";
}

// All direction clicks are applied before any move, so each move acts on rows that already hold
// their directions.
void TestGridDialogs::sortText() {
    QFETCH(GridColumns, columns);
    QFETCH(QList<int>, cycles);
    QFETCH(QList<int>, movesDown);
    QFETCH(QString, text);

    TfrmRowArrangeGl dialog(columns);
    for (int row = 0; row < cycles.size(); ++row) {
        for (int i = 0; i < cycles.at(row); ++i)
            dialog.cycleRow(row);
    }
    for (int row : movesDown) {
        dialog.setCurrentRow(row);
        dialog.moveDown();
    }
    QCOMPARE(dialog.sortText(), text);
}

// Four readings of row 1, each taken before a click, show the full cycle; row 0 stays empty, so a
// click changes only its own row.
void TestGridDialogs::directionCycles() {
    TfrmRowArrangeGl dialog(threeColumns());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("排序对话框"));
    QCOMPARE(dialog.rowCount(), 3);
    QCOMPARE(dialog.title(2), QStringLiteral("规格"));
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        seen << dialog.direction(1);
        dialog.cycleRow(1);
    }
    QCOMPARE(seen, QStringList({QString(), QStringLiteral("升序"), QStringLiteral("降序"), QString()}));
    QCOMPARE(dialog.direction(0), QString());
}

// A move past either end changes neither the order nor the current row. An inner move swaps two
// rows, and the current row follows the row that moved.
void TestGridDialogs::movesStopAtTheEnds() {
    TfrmRowArrangeGl dialog(threeColumns());
    dialog.cycleRow(0);
    auto titles = [&] { return QStringList({dialog.title(0), dialog.title(1), dialog.title(2)}); };
    const QStringList start = titles();

    dialog.setCurrentRow(0);
    dialog.moveUp();
    QCOMPARE(titles(), start);
    QCOMPARE(dialog.currentRow(), 0);
    dialog.setCurrentRow(2);
    dialog.moveDown();
    QCOMPARE(titles(), start);
    QCOMPARE(dialog.currentRow(), 2);

    dialog.setCurrentRow(0);
    dialog.moveDown();
    QCOMPARE(titles(), QStringList({start.at(1), start.at(0), start.at(2)}));
    // Row 0 was cycled to ascending before the move, so that direction now shows at index 1.
    QCOMPARE(dialog.direction(1), QStringLiteral("升序"));
    QCOMPARE(dialog.currentRow(), 1);
    dialog.moveUp();
    QCOMPARE(titles(), start);
    QCOMPARE(dialog.currentRow(), 0);
}

// OpenSortDialog gives the sort text on accept. On reject it gives an empty optional, even though
// a row was cycled before cancelling.
void TestGridDialogs::sortDialogOkAndCancel() {
    DataGrid grid;
    grid.setColumns(threeColumns());

    whenShown<TfrmRowArrangeGl>([](TfrmRowArrangeGl& dialog) {
        dialog.cycleRow(0);
        dialog.accept();
    });
    QCOMPARE(TfrmRowArrangeGl::OpenSortDialog(grid), std::optional(QStringLiteral("f_code ASC,")));

    whenShown<TfrmRowArrangeGl>([](TfrmRowArrangeGl& dialog) {
        dialog.cycleRow(0);
        dialog.reject();
    });
    QCOMPARE(TfrmRowArrangeGl::OpenSortDialog(grid), std::optional<QString>());
}

// ChooseGridFields returns false on reject and leaves the grid's columns equal to the original. On
// accept it writes each tick back as that column's visibility.
void TestGridDialogs::fieldChooserOkAndCancel() {
    DataGrid grid;
    grid.setColumns(threeColumns());

    whenShown<TFrmDispFieldXZ>([](TFrmDispFieldXZ& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("字段列表"));
        QCOMPARE(dialog.count(), 3);
        QCOMPARE(dialog.title(1), QStringLiteral("设备名称"));
        // Ticks start from each column's visible flag; column 2 is the hidden one in threeColumns.
        QVERIFY(dialog.isTicked(0));
        QVERIFY(!dialog.isTicked(2));
        dialog.setTicked(0, false);
        dialog.reject();
    });
    QVERIFY(!TFrmDispFieldXZ::ChooseGridFields(grid));
    QCOMPARE(grid.columns(), threeColumns());

    whenShown<TFrmDispFieldXZ>([](TFrmDispFieldXZ& dialog) {
        dialog.setTicked(0, false);
        dialog.setTicked(2, true);
        dialog.accept();
    });
    QVERIFY(TFrmDispFieldXZ::ChooseGridFields(grid));
    const GridColumns after = grid.columns();
    QVERIFY(!after.at(0).visible);
    QVERIFY(after.at(1).visible);
    QVERIFY(after.at(2).visible);
}

// AskValue shows the dialog filled with the given text and returns the edited text on accept. On
// reject it returns an empty string, and neither path shows a message.
void TestGridDialogs::valueDialogAsksAndCancels() {
    ScriptedMessages messages;
    TDLGeditCurList dialog(messages);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("批量修改当前列"));
    QCOMPARE(dialog.prompt(), QStringLiteral("请输入要填写的字段值："));

    whenShown<TDLGeditCurList>([](TDLGeditCurList& shown) {
        QCOMPARE(shown.text(), QStringLiteral("旧值"));
        shown.setText(QStringLiteral("新值"));
        shown.accept();
    });
    QCOMPARE(dialog.AskValue(QStringLiteral("旧值")), QStringLiteral("新值"));

    TDLGeditCurList cancelled(messages);
    whenShown<TDLGeditCurList>([](TDLGeditCurList& shown) { shown.reject(); });
    QCOMPARE(cancelled.AskValue(QStringLiteral("旧值")), QString());
    QVERIFY(messages.shown().isEmpty());
}

// AskPictureName refuses two inputs on accept, each with its own message, and keeps the dialog
// open: a blank name, and a name that matches a file already in the folder.
void TestGridDialogs::pictureNameRefusesBlankAndExisting() {
    QTemporaryDir images;
    QFile existing(images.filePath(QStringLiteral("泵.jpg")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    ScriptedMessages messages;
    TDLGeditCurList dialog(messages);
    dialog.SetPrompt(QStringLiteral("请输入图片的名称："));
    whenShown<TDLGeditCurList>([&messages](TDLGeditCurList& shown) {
        QCOMPARE(shown.windowTitle(), QStringLiteral("提示 "));
        QCOMPARE(shown.prompt(), QStringLiteral("请输入图片的名称："));
        // Spaces alone count as empty: the first message appears and the dialog stays visible.
        shown.setText(QStringLiteral("   "));
        shown.accept();
        QVERIFY(shown.isVisible());
        shown.setText(QStringLiteral("泵.jpg"));
        shown.accept();
        QVERIFY(shown.isVisible());
        QCOMPARE(messages.texts(), QStringList({QStringLiteral("当前输入不能为空！"),
                                                QStringLiteral("当前文件名已经存在，请更换图片名！")}));
        // The name-taken message is shown as an information box.
        QCOMPARE(messages.shown().at(1).kind, Messages::Information);
        // Only a file of exactly that name counts: without its extension the name is free.
        shown.setText(QStringLiteral("泵"));
        shown.accept();
    });
    // The final accept added no message, as the count of two below confirms, and the bare name is
    // returned as typed.
    QCOMPARE(dialog.AskPictureName(QString(), images.path()), QStringLiteral("泵"));
    QCOMPARE(messages.shown().size(), 2);
}

QTEST_MAIN(TestGridDialogs)
#include "tst_griddialogs.moc"
