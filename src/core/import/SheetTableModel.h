#pragma once

#include "import/Sheet.h"

#include <QAbstractTableModel>

// A sheet read for import as a read-only table: its headings as column titles, its rows headed with
// their row numbers in the sheet.
class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setSheet(Sheet sheet);
    const Sheet& sheet() const { return m_sheet; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Sheet m_sheet;
};
