#pragma once

#include "import/SpreadsheetReader.h"

// An .xls workbook (BIFF, as the spreadsheet programs of the 1997-2003 years wrote it) read through
// FreeXL, which also tells date cells by their formats.
class XlsReader : public SpreadsheetReader {
public:
    XlsReader() = default;
    ~XlsReader() override;
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    // Opens the workbook; false when it is no .xls workbook or is protected by a password.
    bool load(const QString& path);

    QStringList sheetNames() const override { return m_names; }
    bool read(const QString& sheetName, Sheet& sheet, const Progress& progress = {}) override;

private:
    const void* m_handle = nullptr;
    QStringList m_names;
};
