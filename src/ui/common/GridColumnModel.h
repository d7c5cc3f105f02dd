#pragma once

#include "common/GridRowStyle.h"
#include "grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <optional>

// The rows of a source model seen through a grid's columns. Each grid column finds its source column
// by field name (the source's FieldNameRole header, else its display header, without regard to case);
// a column whose field the source lacks shows empty cells. Rows are the source's rows, one for one.
// Cells show the source's raw values as the grid displays them (display formats, hidden no-dates,
// memos on one line), in the window's row colours; edits go to the source unless the grid or the
// column is read-only. Footer sums come from the source when it knows them (ColumnSumRole), else
// from adding the rows, and are recomputed when the rows change.
class GridColumnModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using RowStyleRule = std::function<GridRowStyle(int sourceRow)>;

    explicit GridColumnModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }

    // Replaces the columns (the model resets).
    void setColumns(const GridColumns& columns);
    const GridColumns& columns() const { return m_columns; }
    // Changes one column in place; its field must stay the same.
    void updateColumn(int column, const GridColumn& value);
    // Remembers the column's width as the operator left it; nothing is redrawn.
    void setColumnWidth(int column, int width) { m_columns[column].width = width; }

    // The source column of a grid column, -1 when the source has no such field.
    int sourceColumn(int column) const { return m_sections.value(column, -1); }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setRowStyle(RowStyleRule rule);

    // The footer text of a column: its fixed text, or its sum in the column's display format.
    QString footerText(int column) const;
    // The column's sum, when the column shows a field of the source.
    std::optional<double> sum(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // The footer texts may have changed.
    void footerChanged();

private:
    QList<int> mapSections() const;
    QModelIndex sourceIndex(int row, int column) const;
    QVariant rawValue(const QModelIndex& sourceIndex) const;
    Qt::Alignment alignment(const QModelIndex& index) const;
    void invalidateSums();

    void beginSourceReset();
    void endSourceReset();
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onSourceHeaderDataChanged(Qt::Orientation orientation);
    void onSourceLayoutAboutToBeChanged();
    void onSourceLayoutChanged();

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    GridColumns m_columns;
    QList<int> m_sections;
    bool m_readOnly = true;
    RowStyleRule m_rowStyle;
    mutable QHash<int, std::optional<double>> m_sums;
    QModelIndexList m_layoutIndexes;
    QList<QPersistentModelIndex> m_layoutSourceRows;
};
