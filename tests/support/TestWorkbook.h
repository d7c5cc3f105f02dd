#pragma once

#include <QDateTime>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An .xlsx workbook written by a test through libxlsxwriter, with the kinds of cell a spreadsheet
// program writes: texts (shared, or inline when asked), numbers, booleans and dates or times under a
// number format. Rows and columns count from 0; the file is complete after close().
class TestWorkbook {
public:
    enum class Strings { Shared, Inline };

    explicit TestWorkbook(const QString& path, Strings strings = Strings::Shared);
    ~TestWorkbook();
    TestWorkbook(const TestWorkbook&) = delete;
    TestWorkbook& operator=(const TestWorkbook&) = delete;

    void addSheet(const QString& name);
    void text(int row, int column, const QString& value);
    void number(int row, int column, double value);
    void boolean(int row, int column, bool value);
    // A date or date and time under the number format (a custom code such as "yyyy/m/d", or a built-in
    // format when `builtInFormat` is not 0).
    void dateTime(int row, int column, const QDateTime& value, const QString& format, int builtInFormat = 0);
    // A number under a number format, as a spreadsheet program stores a date typed into a cell.
    void formatted(int row, int column, double value, const QString& format, int builtInFormat = 0);
    // A row of texts from column 0.
    void textRow(int row, const QStringList& values);
    bool close();

private:
    lxw_format* format(const QString& code, int builtInFormat);

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
};
