#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// How a grid shows a raw cell value: numbers in the column's display format, dates as "yyyy-MM-dd"
// with dates before 1901-08-14 (1900-08-14 stands for "no date") shown empty, and texts on one line.
class GridCellText {
public:
    // The text the grid shows for the value in a column with that display format.
    static QString text(const QVariant& value, const QString& displayFormat);

    // The value as a number when it is one: a numeric value, or a text that reads as a number in a
    // column with a display format.
    static std::optional<double> number(const QVariant& value, const QString& displayFormat);

    // The text with its line breaks replaced by blanks, as a memo shows in one grid row.
    static QString singleLine(QString text);
};
