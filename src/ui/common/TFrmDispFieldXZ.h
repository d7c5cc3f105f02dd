#pragma once

#include "grid/GridColumn.h"

#include <QDialog>

class DataGrid;
class QListWidget;

// The column chooser "字段列表": one entry per grid column in display order, showing its title and
// ticked when the column is visible. "确定" makes exactly the ticked columns visible; "取消" changes
// nothing.
class TFrmDispFieldXZ : public QDialog {
    Q_OBJECT

public:
    explicit TFrmDispFieldXZ(const GridColumns& columns, QWidget* parent = nullptr);

    // Lets the operator choose the grid's visible columns; true when they were applied. The change
    // is on screen only, until the layout is saved.
    static bool ChooseGridFields(DataGrid& grid);

    int count() const;
    QString title(int entry) const;
    bool isTicked(int entry) const;
    void setTicked(int entry, bool ticked);

    // The columns with their visibility as ticked.
    GridColumns columns() const;

private:
    GridColumns m_columns;
    QListWidget* m_list;
};
