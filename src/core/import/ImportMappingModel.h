#pragma once

#include "import/ImportMapping.h"

#include <QAbstractTableModel>

// The mapping of an import as the operator edits it: one row per importable column, "源字段名" (the
// caption, read only) and "对应的Excel字段" (the heading, chosen from the sheet's headings or cleared).
class ImportMappingModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setMapping(ImportMapping mapping);
    const ImportMapping& mapping() const { return m_mapping; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    ImportMapping m_mapping;
};
