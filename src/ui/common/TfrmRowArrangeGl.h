#pragma once

#include "grid/GridColumn.h"

#include <QDialog>

#include <optional>

class DataGrid;
class QTableWidget;

// The sort dialog "排序对话框": one row per grid column in display order with the column's title and
// its sort direction (empty, "升序" or "降序"). A double click cycles a row's direction, "上移" and
// "下移" change the rows' priority. "确定" gives the sort text of the rows from top to bottom, each
// sorted row as its field in lower case, " ASC" or " DESC", and ",".
class TfrmRowArrangeGl : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRowArrangeGl(const GridColumns& columns, QWidget* parent = nullptr);

    // Shows the dialog for the grid's columns; the sort text on "确定", nothing on "取消" (the grid keeps
    // its order).
    static std::optional<QString> OpenSortDialog(const DataGrid& grid);

    int rowCount() const;
    QString title(int row) const;
    QString direction(int row) const;
    int currentRow() const;
    void setCurrentRow(int row);

    // empty → "升序" → "降序" → empty
    void cycleRow(int row);
    // Exchange the current row with the one above or below; nothing happens at the top or bottom.
    void moveUp();
    void moveDown();

    // The sort text of the rows as they stand.
    QString sortText() const;

private:
    void exchangeRows(int row, int other);

    QTableWidget* m_table;
};
