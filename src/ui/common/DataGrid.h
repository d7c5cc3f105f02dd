#pragma once

#include "common/GridRowStyle.h"
#include "grid/GridColumn.h"

#include <QByteArray>
#include <QFrame>

#include <functional>
#include <optional>

class EllipsisDelegate;
class GridColumnModel;
class GridFooter;
class QAbstractItemModel;
class QScrollBar;
class QTableView;
class Session;

// The data grid of the list and edit windows: the rows of a source model shown through the grid's
// columns (title, width, visibility, display format, footer, alignment), with a footer row of fixed
// texts and sums, title clicks for sorting with a sort marker, whole-row selection (several rows where
// the window allows it), fixed row heights, window-defined row colours, in-place editing where the
// window allows it and an optional ellipsis button on one column.
//
// A "column" in this interface is the column's index in the list last given to setColumns; the
// operator may move columns on screen, and columns() lists them in the order shown. Rows are the
// source model's rows.
class DataGrid : public QFrame {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The columns to show, in display order. When they show the same fields as now (a changed
    // layout, other visible columns) the grid keeps its rows, cursor and selection as they are.
    void setColumns(const GridColumns& columns);
    // The columns as the operator sees them: in display order, with current widths and visibility.
    GridColumns columns() const;
    int columnCount() const;
    const GridColumn& column(int column) const;
    // The column showing the field (without regard to case); -1 when there is none.
    int columnOfField(const QString& field) const;
    void setColumnVisible(int column, bool visible);
    // Number formats and custom captions of the session, chosen by field name.
    void applyDisplayFormats(const Session& session);

    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    // The rows as the grid shows them (texts formatted, one model column per grid column).
    QAbstractItemModel* model() const;
    int rowCount() const;

    // The source row under the cursor; -1 when there is none.
    int currentSourceRow() const;
    void setCurrentSourceRow(int row);
    // The grid column of the cursor; -1 when there is none.
    int currentColumn() const;
    // The selected source rows in ascending order.
    QList<int> selectedSourceRows() const;
    // Selects exactly these source rows (ascending); the cursor stays where it is.
    void selectSourceRows(const QList<int>& rows);

    // The footer text of a column as shown.
    QString footerText(int column) const;
    bool hasFooter() const;

    void setRowStyle(std::function<GridRowStyle(int sourceRow)> rule);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void setMultiSelect(bool multiSelect);
    bool isMultiSelect() const;
    void setRowHeight(int pixels);
    int rowHeight() const;
    // Shows an ellipsis button in the column of that field; an empty field shows none.
    void setEllipsisField(const QString& field);

    // The sort marker: at most one column shows one.
    void setSortMarker(int column, std::optional<Qt::SortOrder> order);
    void clearSortMarker() { setSortMarker(-1, std::nullopt); }
    std::optional<Qt::SortOrder> sortMarker(int column) const;
    // The usual title-click cycle: no marker or descending → ascending, ascending → descending.
    // Returns the sort text for the rows ("field ASC" or "field DESC"), or an empty text for memo
    // columns (field name containing "mem"), whose marker changes but whose rows never sort.
    QString cycleSort(int column);

    QTableView* view() const { return m_view; }

Q_SIGNALS:
    // setColumns() changed the columns (a layout loaded, fields chosen, formats applied).
    void columnsChanged();
    void titleClicked(int column);
    void currentRowChanged(int sourceRow);
    void rowDoubleClicked(int sourceRow);
    void ellipsisClicked(int row, int column);

private:
    void applyHeader(const GridColumns& columns);
    void moveSectionsToOrder(const QList<int>& order);
    bool sameFields(const GridColumns& columns, QList<int>* order) const;
    int firstVisibleColumn() const;
    void updateFooterVisibility();
    void applyEllipsis();
    void saveHeaderState();
    void restoreHeaderState();

    GridColumnModel* m_model;
    QTableView* m_view;
    GridFooter* m_footer;
    QScrollBar* m_hbar;
    EllipsisDelegate* m_ellipsis;
    QString m_ellipsisField;
    int m_ellipsisColumn = -1;
    int m_markerColumn = -1;
    Qt::SortOrder m_markerOrder = Qt::AscendingOrder;
    int m_lastCurrentRow = -1;
    bool m_keepHeaderState = true;
    QByteArray m_headerState;
};
