/*
 * Shows a Sheet to Qt views. setSheet() swaps the sheet inside a model reset, so attached views
 * drop their old indexes. Only display-role data for top-level indexes is served, and cells past a
 * row's stored size show as empty through SheetRow::at.
 */
#include "import/SheetTableModel.h"

void SheetTableModel::setSheet(Sheet sheet) {
    beginResetModel();
    m_sheet = std::move(sheet);
    endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_sheet.rows.size());
}

int SheetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_sheet.headings.size());
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_sheet.rows.at(index.row()).at(index.column());
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_sheet.headings.value(section);
    // Row headers show each row's own number in the sheet rather than section + 1.
    return section < rowCount() ? QVariant(m_sheet.rows.at(section).line()) : QVariant();
}
