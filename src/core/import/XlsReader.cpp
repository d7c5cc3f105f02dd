#include "import/XlsReader.h"

#include "import/SheetBuilder.h"

#include <QFile>

#include <freexl.h>

XlsReader::~XlsReader() {
    if (m_handle)
        freexl_close(m_handle);
}

bool XlsReader::load(const QString& path) {
    if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK) {
        // Reset so that the destructor closes nothing and read reports the sheet as missing.
        m_handle = nullptr;
        return fail(QStringLiteral("不是可以读取的 Excel 文件"));
    }
    unsigned int info = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("Excel 文件有密码保护，不能读取"));
    unsigned int count = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return fail(QStringLiteral("不是可以读取的 Excel 文件"));
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return fail(QStringLiteral("不是可以读取的 Excel 文件"));
        // Kept in workbook order, so a name's position here is the index read later selects.
        m_names << QString::fromUtf8(name);
    }
    return true;
}

namespace {

QString cellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits, so 0.1 prints as 0.1 rather than as its longer binary
        // expansion.
        return QString::number(cell.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATETIME: {
        // A date with no time of day reads as the date alone, as a date cell does.
        const QString text = QString::fromUtf8(cell.value.text_value);
        // "yyyy-mm-dd 00:00:00" becomes its first ten characters, "yyyy-mm-dd"; any other time of
        // day is kept.
        return text.endsWith(QStringLiteral(" 00:00:00")) ? text.left(10) : text;
    }
    // Any other cell type gives empty text.
    default:
        return {};
    }
}

} // namespace

bool XlsReader::read(const QString& sheetName, Sheet& sheet, const Progress& progress) {
    // Drops an error left by an earlier call, so that a success leaves none.
    clearError();
    const qsizetype index = m_names.indexOf(sheetName);
    if (!m_handle || index < 0)
        return fail(QStringLiteral("没有名为“%1”的表").arg(sheetName));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
        return fail(QStringLiteral("表“%1”不能读取").arg(sheetName));
    SheetBuilder builder(sheetName);
    for (unsigned int r = 0; r < rows; ++r) {
        // Sheet rows count from 1, so r = 0 becomes row 1.
        SheetRow row(int(r) + 1);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(m_handle, r, c, &cell) != FREEXL_OK)
                return fail(QStringLiteral("表“%1”不能读取").arg(sheetName));
            row.append(cellText(cell));
        }
        builder.add(std::move(row));
        // Asked at rows 0, 4096, 8192 and so on. A false answer stops the read with no error set
        // and the sheet untouched.
        if (progress && r % 4096 == 0 && !progress(r, rows))
            return false;
    }
    sheet = builder.finish();
    return true;
}
