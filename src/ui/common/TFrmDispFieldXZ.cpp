/*
 * Shows one checkable entry per grid column, in the columns' order, ticked when the column is
 * visible. ChooseGridFields runs the dialog modally over the grid's window and, on 确定, writes back
 * the columns with their visibility read from the ticks.
 */
#include "common/TFrmDispFieldXZ.h"

#include "common/DataGrid.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

TFrmDispFieldXZ::TFrmDispFieldXZ(const GridColumns& columns, QWidget* parent)
    : QDialog(parent), m_columns(columns), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("字段列表"));
    for (const GridColumn& column : columns) {
        auto* item = new QListWidgetItem(column.caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(240, 360);
}

bool TFrmDispFieldXZ::ChooseGridFields(DataGrid& grid) {
    TFrmDispFieldXZ dialog(grid.columns(), grid.window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    grid.setColumns(dialog.columns());
    return true;
}

int TFrmDispFieldXZ::count() const {
    return m_list->count();
}

QString TFrmDispFieldXZ::title(int entry) const {
    return m_list->item(entry)->text();
}

bool TFrmDispFieldXZ::isTicked(int entry) const {
    return m_list->item(entry)->checkState() == Qt::Checked;
}

void TFrmDispFieldXZ::setTicked(int entry, bool ticked) {
    m_list->item(entry)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

GridColumns TFrmDispFieldXZ::columns() const {
    // Entry i belongs to column i because the constructor adds one entry per column and nothing
    // reorders them. For example, columns visible, hidden, visible with the second entry ticked
    // come back all visible. Only visible is changed in the copy.
    GridColumns result = m_columns;
    for (int i = 0; i < result.size(); ++i)
        result[i].visible = isTicked(i);
    return result;
}
