#pragma once

#include "grid/GridContent.h"

#include <QString>

#include <algorithm>
#include <functional>

class QAbstractItemModel;

// Writes the rows of a grid into a new .xlsx workbook: a header row with the titles of the visible
// columns, then one spreadsheet row per grid row. Grid column i goes to spreadsheet column i, so a
// hidden column leaves its spreadsheet column empty. Each column carries its display format as a
// spreadsheet number format (text format where it has none); numbers are written as numbers and the
// no-date value 1900-08-14 is left out. Rows are streamed to disk, so large grids need little memory.
// A sheet holds at most 1,048,576 rows: the rows that do not fit continue on further sheets, each with
// the same header, named after the first with " (2)", " (3)", ...
//
// A model that fails to read its rows (GridRoles::ReadErrorRole) stops the workbook with the model's
// message: no file is left, so a damaged list is never mistaken for a complete one.
class GridSheetWriter {
public:
    // Called while writing with the rows done so far and the row count; returning false cancels.
    using Progress = std::function<bool(int done, int total)>;

    GridSheetWriter(const QAbstractItemModel& model, const GridColumns& columns);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // The rows of the grid a sheet holds below its header; the spreadsheet's own limit by default.
    void setRowsPerSheet(int rows) { m_rowsPerSheet = std::max(rows, 1); }

    // Writes the workbook, replacing the file. On failure or cancel no file is left and false is
    // returned; errorText() then tells why (empty after a cancel).
    bool write(const QString& path, const QString& sheetName);

    bool wasCancelled() const { return m_cancelled; }
    const QString& errorText() const { return m_error; }
    // The grid rows written by the last successful write().
    int rowsWritten() const { return m_rowsWritten; }

    // The sheet name a spreadsheet accepts: at most 31 characters, none of []:*?/\, not blank.
    static QString validSheetName(const QString& name);
    // The name of the sheet number `number` (1 is the first) of a workbook named after `name`.
    static QString sheetNameOf(const QString& name, int number);

private:
    bool fail(const QString& text);

    GridContent m_content;
    Progress m_progress;
    int m_rowsPerSheet;
    QString m_error;
    bool m_cancelled = false;
    int m_rowsWritten = 0;
};
