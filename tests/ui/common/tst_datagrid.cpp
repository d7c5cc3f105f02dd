/*
 * Tests DataGrid, a widget that maps a list of GridColumn definitions onto a source model by field
 * name and shows the rows through its own model(). Grid column indexes follow the list last given
 * to setColumns. Source columns are found through FieldNameRole, or through header text when that
 * role is absent. The helpers build a small equipment model whose field order differs from the
 * grid's, a generated LargeModel, and a SummingModel that reports its own column sum. Tests cover
 * display formats, footers, moved and hidden columns, cursor and selection kept across column and
 * source changes, and mouse selection. Also covered are row styles, sort markers, editing, the
 * ellipsis button, following a sorted RecordSet, speed and painting.
 */
#include "common/DataGrid.h"
#include "common/GridRowStyle.h"
#include "db/RecordSet.h"
#include "grid/GridRoles.h"
#include "grid/RecordSetModel.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Source fields in an order that differs from the grid's.
const QStringList sourceFields = {QStringLiteral("F_ID"),      QStringLiteral("F_name"),
                                  QStringLiteral("F_code"),    QStringLiteral("F_amount"),
                                  QStringLiteral("F_buyDate"), QStringLiteral("F_memo1"),
                                  QStringLiteral("F_useFlag")};

// Source column indexes in sourceFields order. Tests use them to reach source cells directly.
enum SourceColumn { Id, Name, Code, Amount, BuyDate, Memo, UseFlag };

// Only field, caption and width are set; every other member keeps its GridColumn default.
GridColumn gridColumn(const QString& field, const QString& caption, int width = 85) {
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// A source model as a record set gives it: raw values, field names through FieldNameRole.
std::unique_ptr<QStandardItemModel> equipment() {
    auto model = std::make_unique<QStandardItemModel>(0, static_cast<int>(sourceFields.size()));
    for (int i = 0; i < sourceFields.size(); ++i) {
        // Header text differs from the field names, so the grid has to match on FieldNameRole
        // here. fieldFallsBackToHeaderText covers the case without that role.
        model->setHeaderData(i, Qt::Horizontal, QStringLiteral("标题%1").arg(i));
        model->setHeaderData(i, Qt::Horizontal, sourceFields.at(i), GridRoles::FieldNameRole);
    }
    // Amounts 2.5, 1 and 10 sum to 13.5, the "13.50" the footer tests expect. Row 1 has useFlag 1
    // and the 1900-08-14 date.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("车床"), QStringLiteral("A001"), 2.5, QStringLiteral("2020-03-01"),
         QStringLiteral("好"), 0},
        {2, QStringLiteral("铣床"), QStringLiteral("A002"), 1, QStringLiteral("1900-08-14"), QString(), 1},
        {3, QStringLiteral("钻床"), QStringLiteral("A003"), 10, QStringLiteral("2021-11-30"), QString(), 0},
    };
    for (const QVariantList& values : rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            // Values go in as EditRole, which QStandardItem also returns for DisplayRole, so raw
            // values reach the grid unformatted.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

// Grid order is code, name, amount, buyDate, memo, so grid indexes 0 to 4 mean these fields
// throughout. Code has a fixed footer text; amount is formatted "0.00" and summed.
GridColumns equipmentColumns() {
    GridColumn code = gridColumn(QStringLiteral("F_code"), QStringLiteral("设备编号"));
    code.footerType = GridColumn::FixedText;
    code.footerValue = QStringLiteral("合  计");
    GridColumn amount = gridColumn(QStringLiteral("F_amount"), QStringLiteral("数量"), 60);
    amount.displayFormat = QStringLiteral("0.00");
    amount.footerType = GridColumn::Sum;
    return {code, gridColumn(QStringLiteral("F_name"), QStringLiteral("设备名称")), amount,
            gridColumn(QStringLiteral("F_buyDate"), QStringLiteral("购置日期")),
            gridColumn(QStringLiteral("F_memo1"), QStringLiteral("验收使用情况"), 120)};
}

// Reads the display text from the grid's own model, by grid column, not by source column.
QString shown(const DataGrid& grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
}

void setSource(QStandardItemModel& model, int row, int column, const QVariant& value) {
    model.setData(model.index(row, column), value, Qt::EditRole);
}

// Many rows, generated on demand: what a large register looks like to the grid.
class LargeModel : public QAbstractTableModel {
public:
    // Values are computed from the row number, so 100000 rows need no storage. Column 2 is always
    // 1.5, giving a sum of 150000.
    explicit LargeModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case 0:
            // The row number is zero-padded to seven digits, so row 42 gives "S0000042".
            return QStringLiteral("S%1").arg(index.row(), 7, 10, QLatin1Char('0'));
        case 1:
            return QStringLiteral("设备%1").arg(index.row());
        case 2:
            return 1.5;
        default:
            return QStringLiteral("2020-01-01");
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList fields = {QStringLiteral("F_code"), QStringLiteral("F_name"),
                                           QStringLiteral("F_price"), QStringLiteral("F_buyDate")};
        // Field names come only through FieldNameRole. value() gives an empty string for a section
        // beyond the four.
        if (orientation == Qt::Horizontal && role == GridRoles::FieldNameRole)
            return fields.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    int m_rows;
};

// A model that knows its column sums, as a windowed model computing them in SQL does.
class SummingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // Answers ColumnSumRole for the Amount section only. The test expects "1234.50" in the footer
    // although its single row holds 1, so the grid uses the model's sum instead of adding rows.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == GridRoles::ColumnSumRole && section == Amount)
            return 1234.5;
        return QStandardItemModel::headerData(section, orientation, role);
    }
};

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mapsColumnsByField();
    void fieldFallsBackToHeaderText();
    void showsValuesAsTheGridDisplaysThem_data();
    void showsValuesAsTheGridDisplaysThem();
    void footerFollowsTheRows();
    void footerUsesTheSumTheModelKnows();
    void hiddenAndMovedColumns();
    void sameFieldsKeepCursorAndSelection();
    void sourceResetKeepsColumnsAndGoesToFirstRow();
    void operatorSelectsRowsAndPicksAColumn();
    void rowStyleFollowsTheRow();
    void titleClickLeavesTheMarkerToTheWindow();
    void sortCycle();
    void editsOnlyWhereAllowed();
    void ellipsisButtonReportsTheCell();
    void followsASortedRecordSet();
    void largeModelStaysFast();
    void drawsFooterMarkerAndRedRow();
};

void TestDataGrid::mapsColumnsByField() {
    auto source = equipment();
    DataGrid grid;
    GridColumns columns = equipmentColumns();
    // A sixth column names a field the source lacks. It still counts as a column and shows empty
    // cells.
    columns.append(gridColumn(QStringLiteral("F_missing"), QStringLiteral("无此字段")));
    grid.setColumns(columns);
    grid.setSourceModel(source.get());

    QCOMPARE(grid.columnCount(), 6);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(shown(grid, 1, 0), QStringLiteral("A002"));
    QCOMPARE(shown(grid, 1, 1), QStringLiteral("铣床"));
    QCOMPARE(shown(grid, 1, 5), QString());
    // Titles come from the captions, not the source headers, and are centred.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("设备名称"));
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    // Field lookup ignores case.
    QCOMPARE(grid.columnOfField(QStringLiteral("f_NAME")), 1);
    QCOMPARE(grid.columns(), columns);
}

// Without FieldNameRole the header text is matched, also ignoring case. Columns set after the
// source still map.
void TestDataGrid::fieldFallsBackToHeaderText() {
    QStandardItemModel source(1, 2);
    source.setHorizontalHeaderLabels({QStringLiteral("F_code"), QStringLiteral("F_name")});
    setSource(source, 0, 0, QStringLiteral("A001"));
    setSource(source, 0, 1, QStringLiteral("车床"));
    DataGrid grid;
    grid.setSourceModel(&source);
    grid.setColumns({gridColumn(QStringLiteral("f_name"), QStringLiteral("名称"))});
    QCOMPARE(shown(grid, 0, 0), QStringLiteral("车床"));
}

// Each row puts one value into the memo cell of row 0 under a format. Dates before 1901-08-14 show
// blank, as text, with a time or as a QDate. A number, or text that reads as one, is formatted and
// right-aligned when a format is given. Without a format, "007" stays left-aligned text. Line
// breaks become single spaces, and null shows empty and left-aligned even with a format.
void TestDataGrid::showsValuesAsTheGridDisplaysThem_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");

    // Alignments are stored as int because the fetched column is int.
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("no-date text") << QVariant(QStringLiteral("1900-08-14")) << ""
                                  << "" << left;
    QTest::newRow("day before first shown date") << QVariant(QStringLiteral("1901-08-13")) << ""
                                                 << "" << left;
    QTest::newRow("first shown date") << QVariant(QStringLiteral("1901-08-14")) << ""
                                      << "1901-08-14" << left;
    QTest::newRow("no-date with time") << QVariant(QStringLiteral("1900-08-14 00:00:00")) << ""
                                       << "" << left;
    QTest::newRow("no-date as date") << QVariant(QDate(1900, 8, 14)) << ""
                                     << "" << left;
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << ""
                          << "2024-02-29" << left;
    QTest::newRow("money") << QVariant(1234567.5) << "￥,0.00"
                           << "￥1,234,567.50" << right;
    QTest::newRow("negative quantity") << QVariant(-3) << "0.##"
                                       << "-3" << right;
    QTest::newRow("number stored as text") << QVariant(QStringLiteral("12.5")) << "0.00"
                                           << "12.50" << right;
    QTest::newRow("integer without format") << QVariant(qlonglong(42)) << ""
                                            << "42" << right;
    QTest::newRow("code that looks like a number") << QVariant(QStringLiteral("007")) << ""
                                                   << "007" << left;
    QTest::newRow("memo on one line") << QVariant(QStringLiteral("第一行\r\n第二行\n三")) << ""
                                      << "第一行 第二行 三" << left;
    QTest::newRow("null") << QVariant() << "0.00"
                          << "" << left;
}

void TestDataGrid::showsValuesAsTheGridDisplaysThem() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(int, alignment);

    auto source = equipment();
    setSource(*source, 0, Memo, value);
    GridColumn memo = gridColumn(QStringLiteral("F_memo1"), QStringLiteral("备注"));
    memo.displayFormat = format;
    DataGrid grid;
    grid.setColumns({memo});
    grid.setSourceModel(source.get());
    QCOMPARE(shown(grid, 0, 0), text);
    QCOMPARE(grid.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(), alignment);
}

// The footer recomputes as rows change. Setting row 0 to 100 gives 100+1+10=111. Appending "0.25"
// as text in the Amount column gives 111.25. Removing the first two rows leaves 10+0.25=10.25.
void TestDataGrid::footerFollowsTheRows() {
    auto source = equipment();
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    QVERIFY(grid.hasFooter());
    QCOMPARE(grid.footerText(0), QStringLiteral("合  计"));
    QCOMPARE(grid.footerText(1), QString());
    QCOMPARE(grid.footerText(2), QStringLiteral("13.50"));

    setSource(*source, 0, Amount, 100);
    QCOMPARE(grid.footerText(2), QStringLiteral("111.00"));
    source->appendRow(
        {new QStandardItem, new QStandardItem, new QStandardItem, new QStandardItem(QStringLiteral("0.25"))});
    QCOMPARE(grid.footerText(2), QStringLiteral("111.25"));
    source->removeRows(0, 2);
    QCOMPARE(grid.footerText(2), QStringLiteral("10.25"));

    // Columns 0 and 2 are the only ones with a footer type, so hiding both leaves no footer.
    grid.setColumnVisible(0, false);
    grid.setColumnVisible(2, false);
    QVERIFY(!grid.hasFooter());
}

void TestDataGrid::footerUsesTheSumTheModelKnows() {
    SummingModel source;
    for (int i = 0; i < sourceFields.size(); ++i)
        source.setHorizontalHeaderItem(i, new QStandardItem(sourceFields.at(i)));
    // Header items here are plain field names, so matching goes by header text.
    source.appendRow(
        {new QStandardItem, new QStandardItem, new QStandardItem, new QStandardItem(QStringLiteral("1"))});
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(&source);
    QCOMPARE(grid.footerText(2), QStringLiteral("1234.50"));
}

void TestDataGrid::hiddenAndMovedColumns() {
    auto source = equipment();
    DataGrid grid;
    GridColumns columns = equipmentColumns();
    columns[1].visible = false;
    grid.setColumns(columns);
    grid.setSourceModel(source.get());
    QHeaderView* titles = grid.view()->horizontalHeader();
    QVERIFY(titles->isSectionHidden(1));

    // The operator drags the date column to the front, widens the code column and shows the name.
    titles->moveSection(3, 0);
    titles->resizeSection(0, 140);
    grid.setColumnVisible(1, true);

    // columns() lists the columns in shown order, with their current width and visibility. Hence
    // the date comes first and the code column is second, at 140.
    const GridColumns now = grid.columns();
    QStringList fields;
    for (const GridColumn& c : now)
        fields << c.field;
    QCOMPARE(fields,
             QStringList({QStringLiteral("F_buyDate"), QStringLiteral("F_code"), QStringLiteral("F_name"),
                          QStringLiteral("F_amount"), QStringLiteral("F_memo1")}));
    QCOMPARE(now.at(1).width, 140);
    QVERIFY(now.at(2).visible);
    // Columns keep their index in the list last set, wherever they are shown.
    QCOMPARE(grid.column(3).field, QStringLiteral("F_buyDate"));
    QCOMPARE(shown(grid, 0, 3), QStringLiteral("2020-03-01"));

    // A hidden column keeps the width it had.
    grid.setColumnVisible(0, false);
    QCOMPARE(grid.columns().at(1).width, 140);
    QVERIFY(!grid.columns().at(1).visible);
}

void TestDataGrid::sameFieldsKeepCursorAndSelection() {
    auto source = equipment();
    DataGrid grid;
    grid.setMultiSelect(true);
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    // The current row counts as selected, so adding row 0 gives {0, 2}.
    grid.setCurrentSourceRow(2);
    grid.view()->selectionModel()->select(grid.model()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.setSortMarker(1, Qt::DescendingOrder);
    QCOMPARE(grid.selectedSourceRows(), QList<int>({0, 2}));

    QSignalSpy moves(&grid, &DataGrid::currentRowChanged);
    GridColumns reordered = grid.columns();
    std::swap(reordered[0], reordered[4]);
    reordered[2].visible = false;
    reordered[1].caption = QStringLiteral("名称");
    // The same set of fields, reordered, hidden or retitled, keeps cursor, selection and marker
    // with no currentRowChanged. The name column stays at index 1 after the swap.
    grid.setColumns(reordered);

    QCOMPARE(grid.columns(), reordered);
    QCOMPARE(grid.currentSourceRow(), 2);
    QCOMPARE(grid.selectedSourceRows(), QList<int>({0, 2}));
    QCOMPARE(grid.sortMarker(1), std::optional<Qt::SortOrder>(Qt::DescendingOrder));
    QCOMPARE(moves.count(), 0);

    // Other fields: the rows are shown anew, the cursor and selection stay on their rows.
    GridColumns fewer = equipmentColumns();
    fewer.removeAt(0);
    // A different set of fields rebuilds the rows. The sort marker follows the name field to index
    // 0 once the code column is dropped.
    grid.setColumns(fewer);
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.currentSourceRow(), 2);
    QCOMPARE(grid.selectedSourceRows(), QList<int>({0, 2}));
    QCOMPARE(grid.sortMarker(0), std::optional<Qt::SortOrder>(Qt::DescendingOrder));
}

void TestDataGrid::sourceResetKeepsColumnsAndGoesToFirstRow() {
    auto source = equipment();
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    QCOMPARE(grid.currentSourceRow(), 0);
    grid.setCurrentSourceRow(2);
    grid.view()->horizontalHeader()->moveSection(2, 0);
    grid.setColumnVisible(1, false);
    const GridColumns before = grid.columns();

    QSignalSpy moves(&grid, &DataGrid::currentRowChanged);
    auto replacement = equipment();
    // A new source keeps the columns, including the moved and hidden ones. The cursor goes to row
    // 0 with exactly one currentRowChanged.
    grid.setSourceModel(replacement.get());
    QCOMPARE(grid.columns(), before);
    QCOMPARE(grid.currentSourceRow(), 0);
    QCOMPARE(moves.count(), 1);
    QCOMPARE(moves.first().first().toInt(), 0);

    // An emptied source leaves no current row, reported as -1.
    replacement->setRowCount(0);
    QCOMPARE(grid.currentSourceRow(), -1);
}

void TestDataGrid::operatorSelectsRowsAndPicksAColumn() {
    auto source = equipment();
    DataGrid grid;
    grid.setMultiSelect(true);
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy moves(&grid, &DataGrid::currentRowChanged);

    // A click on the row indicator at the left picks a row, a click with Ctrl adds one.
    QHeaderView* indicator = grid.view()->verticalHeader();
    // The click lands 3 pixels inside section 0 of the vertical header, which selects row 0.
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                      QPoint(indicator->width() / 2, indicator->sectionViewportPosition(0) + 3));
    auto onCell = [&](int row, int column) {
        return grid.view()->visualRect(grid.model()->index(row, column)).center();
    };
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::ControlModifier, onCell(2, 1));
    QCOMPARE(grid.selectedSourceRows(), QList<int>({0, 2}));
    QCOMPARE(grid.currentSourceRow(), 2);
    QCOMPARE(moves.last().first().toInt(), 2);

    // A right click on a column of a selected row keeps the selection and names the column.
    QTest::mousePress(grid.view()->viewport(), Qt::RightButton, {}, onCell(2, 3));
    QTest::mouseRelease(grid.view()->viewport(), Qt::RightButton, {}, onCell(2, 3));
    QCOMPARE(grid.selectedSourceRows(), QList<int>({0, 2}));
    QCOMPARE(grid.currentColumn(), 3);

    grid.setMultiSelect(false);
    // With single selection, Ctrl no longer adds a row, so only row 1 remains.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::ControlModifier, onCell(1, 0));
    QCOMPARE(grid.selectedSourceRows(), QList<int>({1}));
}

void TestDataGrid::rowStyleFollowsTheRow() {
    auto source = equipment();
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    QStandardItemModel* rows = source.get();
    // The style is asked by source row. source is declared before grid, so it outlives the grid
    // and the pointer captured here.
    grid.setRowStyle([rows](int row) {
        return rows->index(row, UseFlag).data().toInt() != 0 ? GridRowStyle::alert() : GridRowStyle();
    });
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (int column = 0; column < grid.columnCount(); ++column) {
        QCOMPARE(grid.model()->index(1, column).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(grid.model()->index(1, column).data(Qt::BackgroundRole).value<QColor>(), buttonFace);
        QVERIFY(!grid.model()->index(0, column).data(Qt::ForegroundRole).isValid());
    }

    // One change in the source flag column gives a single dataChanged from the grid's model,
    // reaching its last column, so the whole row's colours refresh.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    setSource(*source, 0, UseFlag, 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex().column(), grid.columnCount() - 1);
    QCOMPARE(grid.model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

void TestDataGrid::titleClickLeavesTheMarkerToTheWindow() {
    auto source = equipment();
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // A title click only reports its column. The window decides the marker: none appears by
    // itself, and a set marker is not flipped by the click.
    QSignalSpy clicks(&grid, &DataGrid::titleClicked);
    QHeaderView* titles = grid.view()->horizontalHeader();
    const QPoint onName(titles->sectionViewportPosition(1) + 10, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onName);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().toInt(), 1);
    QCOMPARE(grid.sortMarker(1), std::nullopt);
    QCOMPARE(titles->sortIndicatorSection(), -1);

    grid.setSortMarker(1, Qt::AscendingOrder);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onName);
    QCOMPARE(titles->sortIndicatorSection(), 1);
    QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
}

void TestDataGrid::sortCycle() {
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    // Without a source, cycleSort still gives an ORDER BY fragment. A column starts ASC and then
    // alternates; another column starts ASC and clears the first marker.
    QCOMPARE(grid.cycleSort(0), QStringLiteral("F_code ASC"));
    QCOMPARE(grid.cycleSort(0), QStringLiteral("F_code DESC"));
    QCOMPARE(grid.cycleSort(0), QStringLiteral("F_code ASC"));
    QCOMPARE(grid.cycleSort(1), QStringLiteral("F_name ASC"));
    QCOMPARE(grid.sortMarker(0), std::nullopt);

    // A memo column never sorts, but its marker turns.
    QCOMPARE(grid.cycleSort(4), QString());
    QCOMPARE(grid.sortMarker(4), std::optional<Qt::SortOrder>(Qt::AscendingOrder));
    QCOMPARE(grid.cycleSort(4), QString());
    QCOMPARE(grid.sortMarker(4), std::optional<Qt::SortOrder>(Qt::DescendingOrder));
    QCOMPARE(grid.sortMarker(1), std::nullopt);

    grid.clearSortMarker();
    QCOMPARE(grid.view()->horizontalHeader()->sortIndicatorSection(), -1);
}

void TestDataGrid::editsOnlyWhereAllowed() {
    auto source = equipment();
    source->item(0, Name)->setEditable(false);
    GridColumns columns = equipmentColumns();
    columns[0].readOnly = true;
    DataGrid grid;
    grid.setColumns(columns);
    grid.setSourceModel(source.get());
    QAbstractItemModel* shownRows = grid.model();

    // The grid starts read-only, so the write fails until setReadOnly(false).
    QVERIFY(!shownRows->setData(shownRows->index(1, 1), QStringLiteral("刨床")));
    grid.setReadOnly(false);
    // A readOnly column refuses every row. A source item that is not editable refuses only its own
    // cell.
    QVERIFY(!(shownRows->flags(shownRows->index(1, 0)) & Qt::ItemIsEditable));
    QVERIFY(!(shownRows->flags(shownRows->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(shownRows->setData(shownRows->index(1, 1), QStringLiteral("刨床")));
    QCOMPARE(source->index(1, Name).data().toString(), QStringLiteral("刨床"));
    QVERIFY(!shownRows->setData(shownRows->index(1, 0), QStringLiteral("X")));
    QCOMPARE(source->index(1, Code).data().toString(), QStringLiteral("A002"));

    // Edits reach the source through the editor as well.
    grid.show();
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.view()->setCurrentIndex(shownRows->index(2, 2));
    // The key goes to the view on cell (2,2). Return goes to whatever holds focus, the editor, and
    // QTRY waits for the commit to reach the source. The footer is then 2.5+1+7=10.5.
    QTest::keyClick(grid.view(), Qt::Key_7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(source->index(2, Amount).data().toDouble(), 7.0);
    QCOMPARE(grid.footerText(2), QStringLiteral("10.50"));
}

void TestDataGrid::ellipsisButtonReportsTheCell() {
    auto source = equipment();
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    grid.setReadOnly(false);
    grid.setEllipsisField(QStringLiteral("f_name"));
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QSignalSpy clicks(&grid, &DataGrid::ellipsisClicked);
    const QRect cell = grid.view()->visualRect(grid.model()->index(2, 1));
    // The button is 4 pixels inside the right edge at mid height. That click reports source row 2
    // and grid column 1 and moves the cursor there.
    const QPoint button = cell.topRight() + QPoint(-4, cell.height() / 2);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, button);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().at(0).toInt(), 2);
    QCOMPARE(clicks.first().at(1).toInt(), 1);
    QCOMPARE(grid.currentSourceRow(), 2);

    // A click on the text of the cell is not a click on the button.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(4, 4));
    QCOMPARE(clicks.count(), 1);
}

void TestDataGrid::followsASortedRecordSet() {
    TestDatabase t;
    QVERIFY(t.isValid());
    // Rows go in out of code order, all with the 1900-08-14 date, so the date column shows blank.
    const QList<QVariantList> items = {{QStringLiteral("A002"), QStringLiteral("铣床"), 1.0, 1},
                                       {QStringLiteral("A001"), QStringLiteral("车床"), 2.5, 0},
                                       {QStringLiteral("A003"), QStringLiteral("钻床"), 10.0, 0}};
    for (const QVariantList& item : items) {
        QVERIFY(
            t.db.execute(QStringLiteral("insert into SETs (F_code, F_name, F_amount, F_useFlag, F_buyDate) "
                                        "values (?, ?, ?, ?, '1900-08-14')"),
                         item));
    }
    RecordSet set(t.db);
    QVERIFY(set.open(QStringLiteral("select * from SETs order by F_code")));
    RecordSetModel model(set);
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(&model);
    grid.setRowStyle([&set](int row) {
        return set.value(row, QStringLiteral("F_useFlag")).toBool() ? GridRowStyle::alert() : GridRowStyle();
    });
    // Sorted by code, row 1 is A002, the one with useFlag 1.
    grid.setCurrentSourceRow(1);
    QCOMPARE(shown(grid, 1, 0), QStringLiteral("A002"));
    QCOMPARE(shown(grid, 1, 3), QString());
    QCOMPARE(grid.footerText(2), QStringLiteral("13.50"));

    // A title click sorts the record set; the cursor stays on its record and the colours follow it.
    set.setSort(grid.cycleSort(2));
    QStringList codes;
    for (int row = 0; row < grid.rowCount(); ++row)
        codes << shown(grid, row, 0);
    QCOMPARE(codes, QStringList({QStringLiteral("A002"), QStringLiteral("A001"), QStringLiteral("A003")}));
    QCOMPARE(grid.currentSourceRow(), 0);
    QCOMPARE(shown(grid, grid.currentSourceRow(), 0), QStringLiteral("A002"));
    QCOMPARE(grid.model()->index(grid.currentSourceRow(), 0).data(Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::red));
    QCOMPARE(grid.footerText(2), QStringLiteral("13.50"));
}

void TestDataGrid::largeModelStaysFast() {
    const int rows = 100000;
    LargeModel source(rows);
    DataGrid grid;
    GridColumn price = gridColumn(QStringLiteral("F_price"), QStringLiteral("单价"));
    price.displayFormat = QStringLiteral("￥,0.00");
    price.footerType = GridColumn::Sum;
    // Columns are set and the window shown before the source, so the timer covers only setting the
    // model and the first paint.
    grid.setColumns({gridColumn(QStringLiteral("F_code"), QStringLiteral("设备编号")),
                     gridColumn(QStringLiteral("F_name"), QStringLiteral("设备名称")), price,
                     gridColumn(QStringLiteral("F_buyDate"), QStringLiteral("购置日期"))});
    grid.resize(800, 600);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QElapsedTimer timer;
    timer.start();
    grid.setSourceModel(&source);
    grid.grab();
    const qint64 firstPaint = timer.elapsed();
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.footerText(2), QStringLiteral("￥150,000.00"));

    timer.restart();
    QScrollBar* bar = grid.view()->verticalScrollBar();
    for (int step = 0; step < 50; ++step) {
        // step/49 makes the last of the 50 steps land exactly on the maximum. Timings are only
        // logged, not checked.
        bar->setValue(bar->maximum() * step / 49);
        grid.view()->viewport()->grab();
    }
    const qint64 scrolling = timer.elapsed();
    grid.setCurrentSourceRow(rows - 1);
    QCOMPARE(grid.currentSourceRow(), rows - 1);
    qInfo("%d rows: model set and first paint %lld ms (footer sum included); 50 scroll steps painted in %lld "
          "ms",
          rows, firstPaint, scrolling);
}

void TestDataGrid::drawsFooterMarkerAndRedRow() {
    auto source = equipment();
    DataGrid grid;
    grid.setColumns(equipmentColumns());
    grid.setSourceModel(source.get());
    QStandardItemModel* rows = source.get();
    grid.setRowStyle([rows](int row) {
        return rows->index(row, UseFlag).data().toInt() != 0 ? GridRowStyle::alert() : GridRowStyle();
    });
    grid.setSortMarker(0, Qt::AscendingOrder);
    grid.setEllipsisField(QStringLiteral("F_name"));
    grid.resize(520, 220);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentSourceRow(2);

    const QImage image = grid.grab().toImage();
    const QString directory = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (!directory.isEmpty())
        QVERIFY(image.save(directory + QStringLiteral("/datagrid.png")));

    // The retired item's row (the second) carries red text; the first row none.
    auto redPixels = [&](int row) {
        const QRect cell = grid.view()->visualRect(grid.model()->index(row, 1));
        const QPoint origin = grid.view()->viewport()->mapTo(&grid, QPoint(0, 0));
        const qreal ratio = image.devicePixelRatio();
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(QPoint(x + origin.x(), y + origin.y()) * ratio);
                count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        }
        return count;
    };
    // Row 1 has useFlag 1 and must show red text. Row 0 must show none.
    QVERIFY(redPixels(1) > 10);
    QCOMPARE(redPixels(0), 0);

    // Narrowed, the grid scrolls sideways with the scroll bar under the footer.
    grid.resize(260, 220);
    // The grid's own direct-child scroll bar drives the view. QTRY waits for the resize layout to
    // show it, and its maximum then scrolls the view's bar to the same value.
    QScrollBar* sideways = grid.findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    QTRY_VERIFY(sideways->isVisible() && sideways->height() > 0);
    sideways->setValue(sideways->maximum());
    QCOMPARE(grid.view()->horizontalScrollBar()->value(), sideways->maximum());
    if (!directory.isEmpty())
        QVERIFY(grid.grab().save(directory + QStringLiteral("/datagrid-scrolled.png")));
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
