#pragma once

#include "grid/GridContent.h"

#include <QString>

#include <functional>

class QAbstractItemModel;

// Writes the rows of a grid into a new .xlsx workbook: a header row with the titles of the visible
// columns, then one spreadsheet row per grid row. Grid column i goes to spreadsheet column i, so a
// hidden column leaves its spreadsheet column empty. Each column carries its display format as a
// spreadsheet number format (text format where it has none); numbers are written as numbers and the
// no-date value 1900-08-14 is left out. Rows are streamed to disk, so large grids need little memory.
class GridSheetWriter {
public:
    // Called while writing with the rows done so far and the row count; returning false cancels.
    using Progress = std::function<bool(int done, int total)>;

    GridSheetWriter(const QAbstractItemModel& model, const GridColumns& columns);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Writes the workbook, replacing the file. On failure or cancel no file is left and false is
    // returned; errorText() then tells why (empty after a cancel).
    bool write(const QString& path, const QString& sheetName);

    bool wasCancelled() const { return m_cancelled; }
    const QString& errorText() const { return m_error; }

    // The sheet name a spreadsheet accepts: at most 31 characters, none of []:*?/\, not blank.
    static QString validSheetName(const QString& name);

private:
    bool fail(const QString& text);

    GridContent m_content;
    Progress m_progress;
    QString m_error;
    bool m_cancelled = false;
};
