/*
 * Wraps libxlsxwriter's C API. The constructor opens a workbook, addSheet sets the current sheet
 * that every write goes to, and close writes the file and releases the handle. Writes need
 * addSheet first, because m_sheet starts null. After close the handle is null, and later close
 * calls, including the destructor's, return false.
 */
#include "support/TestWorkbook.h"

#include <QFile>
#include <QStringList>

#include <xlsxwriter.h>

TestWorkbook::TestWorkbook(const QString& path, Strings strings) {
    lxw_workbook_options options{};
    // libxlsxwriter's constant-memory mode writes strings inline instead of into the shared-string
    // table, which is how Strings::Inline is produced.
    options.constant_memory = strings == Strings::Inline ? LXW_TRUE : LXW_FALSE;
    m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
}

TestWorkbook::~TestWorkbook() {
    close();
}

void TestWorkbook::addSheet(const QString& name) {
    // Each call replaces the current sheet, so later writes go to the newest one.
    m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
}

void TestWorkbook::text(int row, int column, const QString& value) {
    worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), nullptr);
}

void TestWorkbook::number(int row, int column, double value) {
    worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
}

void TestWorkbook::boolean(int row, int column, bool value) {
    worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(column), value ? 1 : 0, nullptr);
}

lxw_format* TestWorkbook::format(const QString& code, int builtInFormat) {
    // A new format object is made on every call; the workbook owns it and frees it when closed.
    lxw_format* f = workbook_add_format(m_book);
    if (builtInFormat != 0)
        format_set_num_format_index(f, uint8_t(builtInFormat));
    else
        format_set_num_format(f, code.toUtf8().constData());
    return f;
}

void TestWorkbook::dateTime(int row, int column, const QDateTime& value, const QString& code,
                            int builtInFormat) {
    // QTime::second is whole, so milliseconds are dropped from the written time.
    lxw_datetime when{value.date().year(), value.date().month(),  value.date().day(),
                      value.time().hour(), value.time().minute(), double(value.time().second())};
    worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &when, format(code, builtInFormat));
}

void TestWorkbook::formatted(int row, int column, double value, const QString& code, int builtInFormat) {
    worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(code, builtInFormat));
}

void TestWorkbook::textRow(int row, const QStringList& values) {
    for (int c = 0; c < values.size(); ++c) {
        // Empty strings are skipped, so those cells are never written and are absent from the
        // sheet.
        if (!values.at(c).isEmpty())
            text(row, c, values.at(c));
    }
}

bool TestWorkbook::close() {
    if (!m_book)
        return false;
    // m_book is cleared even when closing fails, so the destructor never closes the same workbook
    // twice.
    const bool ok = workbook_close(m_book) == LXW_NO_ERROR;
    m_book = nullptr;
    return ok;
}
