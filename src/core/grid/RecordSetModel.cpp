/*
 * Exposes a RecordSet as a flat Qt table model by forwarding the record set's signals to the
 * matching model notifications: resets, single-row inserts and removals, whole-row changes and
 * reorders. Cells and headers are read from the record set on each call, and setData writes
 * through RecordSet::setValue only while the model is editable. A reorder becomes a layout change
 * during which persistent indexes are carried from old to new rows by row id, between beginReorder
 * and endReorder.
 */
#include "grid/RecordSetModel.h"

#include "db/RecordSet.h"
#include "grid/GridRoles.h"

#include <QHash>

// Each "about to" signal must be followed by its completing one, because the begin and end calls
// it triggers must pair up.
RecordSetModel::RecordSetModel(RecordSet& records, QObject* parent)
    : QAbstractTableModel(parent), m_records(records) {
    connect(&records, &RecordSet::rowsAboutToBeReset, this, &RecordSetModel::beginResetModel);
    connect(&records, &RecordSet::rowsReset, this, &RecordSetModel::endResetModel);
    connect(&records, &RecordSet::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(&records, &RecordSet::rowInserted, this, &RecordSetModel::endInsertRows);
    connect(&records, &RecordSet::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&records, &RecordSet::rowRemoved, this, &RecordSetModel::endRemoveRows);
    // The whole row is reported changed from its first to its last column; with no columns nothing
    // is sent, since the last column index would be -1.
    connect(&records, &RecordSet::rowChanged, this, [this](int row) {
        if (columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(&records, &RecordSet::orderAboutToChange, this, &RecordSetModel::beginReorder);
    connect(&records, &RecordSet::orderChanged, this, &RecordSetModel::endReorder);
}

int RecordSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_records.rowCount();
}

int RecordSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_records.fieldCount();
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
    // Display and edit roles both give the same raw value; other roles and invalid indexes give an
    // invalid QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_records.value(index.row(), index.column());
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only Qt::EditRole on a valid index of an editable model reaches the record set, whose result
    // is returned as is.
    if (!m_editable || role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    return m_records.setValue(index.row(), index.column(), value);
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A section outside the fields gives an invalid QVariant instead of the base class's section
    // number; vertical headers and other roles go to the base class.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == GridRoles::FieldNameRole))
        return section >= 0 && section < m_records.fieldCount() ? QVariant(m_records.fieldName(section))
                                                                : QVariant();
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Sorting keeps the records and changes only their order: persistent indexes (current cell,
// selection) follow their records.
void RecordSetModel::beginReorder() {
    // Persistent indexes are captured after layoutAboutToBeChanged and paired with their records'
    // row ids while the rows still have their old order.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_reorderedIndexes = persistentIndexList();
    m_reorderedIds.clear();
    for (const QModelIndex& index : std::as_const(m_reorderedIndexes))
        m_reorderedIds.append(m_records.rowId(index.row()));
}

void RecordSetModel::endReorder() {
    QHash<quint64, int> rowOfId;
    // The id-to-row table is built only when some index needs remapping.
    if (!m_reorderedIndexes.isEmpty()) {
        for (int row = 0; row < m_records.rowCount(); ++row)
            rowOfId.insert(m_records.rowId(row), row);
    }
    QModelIndexList moved;
    moved.reserve(m_reorderedIndexes.size());
    for (qsizetype i = 0; i < m_reorderedIndexes.size(); ++i)
        moved.append(index(rowOfId.value(m_reorderedIds[i]), m_reorderedIndexes[i].column()));
    // Each index keeps its column and moves to the new row of its record.
    changePersistentIndexList(m_reorderedIndexes, moved);
    m_reorderedIndexes.clear();
    m_reorderedIds.clear();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
