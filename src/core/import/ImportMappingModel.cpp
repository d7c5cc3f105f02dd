/*
 * Shows an ImportMapping as a two-column flat table. Column 0 holds the caption and column 1 the
 * heading, and only column 1 can be edited. Edits go straight into the held mapping, which
 * mapping() hands back to the import.
 */
#include "import/ImportMappingModel.h"

void ImportMappingModel::setMapping(ImportMapping mapping) {
    // The whole mapping is swapped, so views are told with a model reset rather than row changes.
    beginResetModel();
    m_mapping = std::move(mapping);
    endResetModel();
}

int ImportMappingModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : m_mapping.size();
}

int ImportMappingModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ImportMappingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const ImportMapping::Column& column = m_mapping.at(index.row());
    // Display and edit show the same text, so an editor opens with the current heading.
    return index.column() == 0 ? column.caption : column.heading;
}

QVariant ImportMappingModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section == 0 ? QStringLiteral("源字段名") : QStringLiteral("对应的Excel字段");
}

Qt::ItemFlags ImportMappingModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == 1 ? base | Qt::ItemIsEditable : base;
}

bool ImportMappingModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
        return false;
    // Any text is stored trimmed; an empty value clears the heading, so the column is not
    // imported.
    m_mapping.setHeading(index.row(), value.toString().trimmed());
    Q_EMIT dataChanged(index, index);
    return true;
}
