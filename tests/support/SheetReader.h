#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Reads back one worksheet of an .xlsx file (through the unzip program; the first unless told): each
// cell's text, whether it holds a number and the number format of its style.
class SheetReader {
public:
    struct Cell {
        QString text;
        bool number = false;
        QString format;
    };

    explicit SheetReader(const QString& path, int sheet = 1);

    bool isValid() const { return m_valid; }
    const QString& sheetName() const { return m_sheetName; }
    // The number of worksheets in the workbook.
    int sheetCount() const { return m_sheetCount; }
    bool has(const QString& ref) const { return m_cells.contains(ref); }
    Cell cell(const QString& ref) const { return m_cells.value(ref); }
    // References of all cells written, such as "A1".
    QStringList refs() const { return m_cells.keys(); }

private:
    QHash<QString, Cell> m_cells;
    QString m_sheetName;
    int m_sheetCount = 0;
    bool m_valid = false;
};
