#pragma once

#include "grid/GridColumn.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QAbstractItemModel;

// The rows of a grid as the grid shows them: the source model read through the grid's columns. Each
// column finds its model column by field name (the model's FieldNameRole header, else its display
// header, compared without regard to case); a column whose field the model lacks shows empty cells.
// Rows the model has not fetched yet are fetched first, so a lazily filled model is read whole.
class GridContent {
public:
    GridContent(const QAbstractItemModel& model, const GridColumns& columns);

    const GridColumns& columns() const { return m_columns; }
    int rowCount() const;
    // Why the model could not read its rows (GridRoles::ReadErrorRole); empty while reading goes well.
    // Values read after a failure are empty, so a copy of the rows is worthless once this is set.
    QString readError() const;

    // The raw value of a cell (the model's edit value, else its display value); invalid when the
    // column's field is not in the model.
    QVariant value(int row, int column) const;
    // Any other role of a cell, such as colours; invalid when the field is not in the model.
    QVariant data(int row, int column, int role) const;
    // The value as a number when it is one: a numeric value, or a text that reads as a number in a
    // column with a display format.
    std::optional<double> number(int row, int column) const { return number(value(row, column), column); }
    // The same for a value already read from the column.
    std::optional<double> number(const QVariant& value, int column) const;
    // The text the grid shows: numbers in the column's display format, dates before 1901-08-14 empty,
    // anything else as its text.
    QString text(int row, int column) const;
    // The column's alignment; by default numbers to the right and everything else to the left.
    Qt::Alignment alignment(int row, int column) const;

    // The alignment of the column's footer; by default sums to the right and fixed texts to the left.
    Qt::Alignment footerAlignment(int column) const;

    // True when a visible column shows a footer (a fixed text or the sum).
    bool hasFooter() const;
    // The footer of the column: its fixed text, or its sum in the display format; empty otherwise.
    QString footerText(int column) const;

private:
    std::optional<double> sum(int column) const;

    const QAbstractItemModel& m_model;
    GridColumns m_columns;
    QList<int> m_sections; // model column of each grid column, -1 when missing
};
