#pragma once

#include "app/SafeFileTarget.h"
#include "db/SqlStatement.h"
#include "grid/GridColumn.h"
#include "grid/GridSheetWriter.h"

#include <QString>

class Database;

// Writes every row of a list into a workbook as the list shows it: the rows of its ordered statement
// read one at a time through the grid's columns, so a million rows need little memory. The count and
// the rows come from one read snapshot of the database, so the workbook holds exactly the rows counted.
// A row that cannot be read stops the export with the engine's message and leaves no file. The
// workbook is written beside the target and renamed over it when complete, so a failed export leaves
// whatever was there; an existing file is replaced only when the caller says so, and the database in
// use is never a target. The window's "导出" of a windowed list and the command-line export both go
// through it.
class ListExport {
public:
    ListExport(Database& db, const SqlStatement& rows, const SqlStatement& count, const GridColumns& columns);

    void setProgress(GridSheetWriter::Progress progress) { m_progress = std::move(progress); }
    void setRowsPerSheet(int rows) { m_rowsPerSheet = rows; }

    // Writes the workbook; false after a failure (errorText() says why) or a cancel.
    bool write(const QString& path, const QString& sheetName,
               SafeFileTarget::Existing existing = SafeFileTarget::Existing::Refuse);

    bool wasCancelled() const { return m_cancelled; }
    const QString& errorText() const { return m_error; }
    // The rows the last successful write() put into the workbook.
    int rowsWritten() const { return m_rowsWritten; }

private:
    bool fail(const QString& text);

    Database& m_db;
    SqlStatement m_rows;
    SqlStatement m_count;
    GridColumns m_columns;
    GridSheetWriter::Progress m_progress;
    int m_rowsPerSheet = 0;
    QString m_error;
    bool m_cancelled = false;
    int m_rowsWritten = 0;
};
