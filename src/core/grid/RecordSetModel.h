#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QModelIndexList>

class RecordSet;

// Shows a RecordSet in a grid: one row per record, one column per field. The cells hold the raw
// values (the grid formats them); the horizontal header gives each column's field name for
// Qt::DisplayRole and GridRoles::FieldNameRole. In an editable model, edits go into the record set's
// cache and reach the database only when the set is posted.
class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordSetModel(RecordSet& records, QObject* parent = nullptr);

    RecordSet& recordSet() { return m_records; }

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void beginReorder();
    void endReorder();

    RecordSet& m_records;
    bool m_editable = false;
    QModelIndexList m_reorderedIndexes;
    QList<quint64> m_reorderedIds;
};
