#pragma once

#include "import/Sheet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Reads the sheets of a spreadsheet file for import: an .xlsx workbook, an .xls workbook or a CSV
// text, told apart by their contents. Every cell comes as the text the operator sees in it: numbers
// in the C locale with up to 15 significant digits, dates as yyyy-MM-dd (with hh:mm:ss when the cell
// holds a time of day), times as hh:mm:ss, booleans as TRUE / FALSE. The file is only read: never
// locked, changed or opened through a database.
class SpreadsheetReader {
public:
    // Called while a sheet is read with the work done and the whole (both in the reader's own units);
    // returning false cancels the read.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    virtual ~SpreadsheetReader() = default;

    // The reader for the file, opened; nullptr when the file cannot be read as a spreadsheet (then
    // *error, when given, says why).
    static std::unique_ptr<SpreadsheetReader> open(const QString& path, QString* error = nullptr);

    // The names of the sheets, in workbook order.
    virtual QStringList sheetNames() const = 0;
    // Reads the sheet of that name. False when it cannot be read (errorText() says why) or the read
    // was cancelled (errorText() is empty then).
    virtual bool read(const QString& sheetName, Sheet& sheet, const Progress& progress = {}) = 0;

    const QString& errorText() const { return m_error; }

protected:
    bool fail(const QString& text) {
        m_error = text;
        return false;
    }
    void clearError() { m_error.clear(); }

private:
    QString m_error;
};
