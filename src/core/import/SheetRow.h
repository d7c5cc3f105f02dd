#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One row of a spreadsheet as texts, kept compactly: the cells' characters in one string and where
// each cell ends, so that a sheet of some hundred thousand rows holds little more than its text. The
// row remembers its number in the sheet as the operator sees it there (the heading row is 1).
class SheetRow {
public:
    SheetRow() = default;
    explicit SheetRow(int line) : m_line(line) {}

    int line() const { return m_line; }
    // The number of cells held; cells past it read as empty.
    int size() const { return int(m_ends.size()); }
    QString at(int column) const { return view(column).toString(); }
    QStringView view(int column) const;
    void append(QStringView text);
    // Makes room for that many characters in that many cells.
    void reserve(qsizetype characters, int cells) {
        m_text.reserve(characters);
        m_ends.reserve(cells);
    }
    // Sets the cell, adding empty cells before it as needed.
    void set(int column, QStringView text);
    // Whether every cell is empty or only blanks.
    bool isBlank() const { return m_text.trimmed().isEmpty(); }
    // Drops the cells from `count` on.
    void truncate(int count);

private:
    int m_line = 0;
    QString m_text;
    QList<qint32> m_ends;
};
