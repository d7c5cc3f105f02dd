/*
 * Turns the rows read through a GridContent into a streamed .xlsx workbook written with
 * libxlsxwriter. write() first checks the column count and any read error, then opens a
 * constant-memory workbook, builds one cell format per visible column through CellFormats, and
 * lets addSheet start a new sheet whenever the rows-per-sheet limit is reached. Each non-null cell
 * goes out as a number when GridContent::number yields one, otherwise as its stored text. Every
 * failure after the workbook exists goes through abandon, which closes the workbook and removes
 * the partial file, while fail records the reason in m_error.
 */
#include "grid/GridSheetWriter.h"

#include "grid/SheetNumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <cmath>

namespace {

// Spreadsheet limits on a sheet name and on one cell's text; longer texts are cut with left().
constexpr int MaxSheetNameLength = 31;
constexpr int MaxCellTextLength = 32767;
// Rows between read-error checks and progress calls: with 1,200 rows the checks come before rows
// 0, 500 and 1000.
constexpr int ProgressStep = 500;
// Pixels of a grid column per character of spreadsheet column width.
constexpr double PixelsPerCharacter = 7.0;

// Compared with a value's trimmed text in isNoDate; a QDateTime is compared by its date instead.
const QString noDateText = QStringLiteral("1900-08-14");

// The text of a value as the database stores it.
QString storedText(const QVariant& value) {
    // Dates and date-times get fixed patterns, a date-time with a space between day and time; any
    // other value uses QVariant::toString.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return value.toString();
}

// True when the value, written as text, stands for no date.
bool isNoDate(const QVariant& value, const QString& text) {
    // A QDateTime counts by its date alone, so any time on the no-date day is skipped; other
    // values count only when their trimmed text equals noDateText.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date() == QDate(1900, 8, 14);
    return text.trimmed() == noDateText;
}

// Any alignment other than the three known ones gives LXW_ALIGN_NONE, which cell() then leaves
// unset on the format.
uint8_t sheetAlignment(int alignment) {
    switch (alignment) {
    case GridColumn::Left:
        return LXW_ALIGN_LEFT;
    case GridColumn::Centre:
        return LXW_ALIGN_CENTER;
    case GridColumn::Right:
        return LXW_ALIGN_RIGHT;
    default:
        return LXW_ALIGN_NONE;
    }
}

// The cell formats of a workbook, one per distinct number format and alignment.
class CellFormats {
public:
    // The formats are created through the workbook, which frees them when it is closed; this class
    // only caches the pointers.
    explicit CellFormats(lxw_workbook* workbook) : m_workbook(workbook) {}

    // Created on first use, so one bold centred header format serves every sheet of the workbook.
    lxw_format* header() {
        if (!m_header) {
            m_header = workbook_add_format(m_workbook);
            format_set_bold(m_header);
            format_set_align(m_header, LXW_ALIGN_CENTER);
        }
        return m_header;
    }

    lxw_format* cell(const GridColumn& column) {
        const QString numberFormat = SheetNumberFormat::fromDisplayFormat(column.displayFormat);
        const uint8_t align = sheetAlignment(column.alignment);
        // Two columns with the same alignment and number format share one format; differing in
        // either gives a second key and a second format.
        const QString key = QString::number(align) + QLatin1Char('|') + numberFormat;
        if (lxw_format* known = m_cells.value(key))
            return known;
        lxw_format* format = workbook_add_format(m_workbook);
        if (numberFormat == SheetNumberFormat::textFormat())
            format_set_num_format_index(format, 49); // the built-in text format "@"
        else
            format_set_num_format(format, numberFormat.toUtf8().constData());
        // LXW_ALIGN_NONE sets no alignment, leaving the spreadsheet's default for the value type.
        if (align != LXW_ALIGN_NONE)
            format_set_align(format, align);
        m_cells.insert(key, format);
        return format;
    }

private:
    lxw_workbook* m_workbook;
    lxw_format* m_header = nullptr;
    QHash<QString, lxw_format*> m_cells;
};

// The library's message text for an error code, put into the error texts below.
QString libraryError(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

// By default a sheet takes LXW_ROW_MAX - 1 grid rows, one fewer than the sheet's row limit to
// leave room for the header row.
GridSheetWriter::GridSheetWriter(const QAbstractItemModel& model, const GridColumns& columns)
    : m_content(model, columns), m_rowsPerSheet(LXW_ROW_MAX - 1) {}

QString GridSheetWriter::validSheetName(const QString& name) {
    QString out;
    for (const QChar c : name.trimmed())
        out += QStringLiteral("[]:*?/\\").contains(c) ? QLatin1Char('_') : c;
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    out = out.left(MaxSheetNameLength);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    return out.trimmed().isEmpty() ? QStringLiteral("Sheet1") : out;
}

// Later sheets cut the base so the suffix still fits in 31 characters: for number 2 the suffix "
// (2)" has 4 characters, so the base keeps at most 27, trimmed and stripped of trailing
// apostrophes again because the cut may end on one.
QString GridSheetWriter::sheetNameOf(const QString& name, int number) {
    const QString first = validSheetName(name);
    if (number <= 1)
        return first;
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    QString base = first.left(MaxSheetNameLength - suffix.size()).trimmed();
    while (base.endsWith(QLatin1Char('\'')))
        base.chop(1);
    return base + suffix;
}

// Stores the reason and returns false, so callers can end with return fail(...).
bool GridSheetWriter::fail(const QString& text) {
    m_error = text;
    return false;
}

// Each call clears the error, the cancel flag and the row count first, so the getters describe
// only this call.
bool GridSheetWriter::write(const QString& path, const QString& sheetName) {
    m_error.clear();
    m_cancelled = false;
    m_rowsWritten = 0;
    const GridColumns& columns = m_content.columns();
    const int rows = m_content.rowCount();
    // Checked before any file is created, so an over-wide grid leaves nothing behind.
    if (columns.size() > LXW_COL_MAX)
        return fail(QStringLiteral("表格共有 %1 列，超过了电子表格每页 %2 列的上限。")
                        .arg(columns.size())
                        .arg(LXW_COL_MAX));
    const auto readFailure = [](const QString& reason) { return QStringLiteral("读取数据失败：") + reason; };
    // A read failure already known before writing also stops here, before the file exists.
    if (const QString reason = m_content.readError(); !reason.isEmpty())
        return fail(readFailure(reason));

    const QByteArray fileName = QFile::encodeName(path);
    QByteArray tempFolder = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // In constant-memory mode each sheet streams its rows to a temporary file in tempFolder, so
    // rows must be written in increasing order, as the loop below does.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tempFolder.data();
    lxw_workbook* workbook = workbook_new_opt(fileName.constData(), &options);
    // No workbook means no file to remove, so plain fail is used instead of abandon.
    if (!workbook)
        return fail(QStringLiteral("无法创建电子表格文件 %1。").arg(QDir::toNativeSeparators(path)));
    // The workbook is always closed (which frees it); a failed or cancelled export removes the file.
    const auto abandon = [&](const QString& text) {
        // The close result is ignored here because the export is failing anyway.
        workbook_close(workbook);
        QFile::remove(path);
        return fail(text);
    };

    CellFormats formats(workbook);
    // A null entry marks a hidden column: it gets no width, no header and no cells, so its
    // spreadsheet column stays empty.
    QList<lxw_format*> cellFormats(columns.size(), nullptr);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).visible)
            cellFormats[i] = formats.cell(columns.at(i));
    }
    // Adds the next sheet with the column widths and the header row; the reason when it fails.
    lxw_worksheet* sheet = nullptr;
    int sheets = 0;
    // sheets is incremented before naming, so the first call names sheet 1 and the second " (2)".
    // Widths go from pixels to characters: a 140-pixel column becomes 20; a negative width counts
    // as 0. The header fills row 0, so grid rows start at row 1.
    const auto addSheet = [&]() -> QString {
        const QString name = sheetNameOf(sheetName, ++sheets);
        sheet = workbook_add_worksheet(workbook, name.toUtf8().constData());
        if (!sheet)
            return QStringLiteral("无法在电子表格中添加工作表“%1”。").arg(name);
        for (int i = 0; i < columns.size(); ++i) {
            if (!cellFormats[i])
                continue;
            const GridColumn& column = columns.at(i);
            const auto col = static_cast<lxw_col_t>(i);
            worksheet_set_column(sheet, col, col, std::max(column.width, 0) / PixelsPerCharacter,
                                 cellFormats[i]);
            const lxw_error error = worksheet_write_string(
                sheet, 0, col, column.caption.left(MaxCellTextLength).toUtf8().constData(), formats.header());
            if (error != LXW_NO_ERROR)
                return QStringLiteral("写入电子表格失败：%1").arg(libraryError(error));
        }
        return {};
    };
    if (const QString reason = addSheet(); !reason.isEmpty())
        return abandon(reason);

    int sheetRow = 0; // the rows of the grid on the current sheet
    for (int row = 0; row < rows; ++row) {
        // Checked before writing every 500th row: a cancel through m_progress sets m_cancelled and
        // abandons with an empty error text.
        if (row % ProgressStep == 0) {
            if (const QString reason = m_content.readError(); !reason.isEmpty())
                return abandon(readFailure(reason));
            if (m_progress && !m_progress(row, rows)) {
                m_cancelled = true;
                return abandon(QString());
            }
        }
        // With setRowsPerSheet(3), grid rows 0 to 2 fill sheet rows 1 to 3; row 3 opens the second
        // sheet and sheetRow restarts from 0.
        if (sheetRow == m_rowsPerSheet) {
            if (const QString reason = addSheet(); !reason.isEmpty())
                return abandon(reason);
            sheetRow = 0;
        }
        // Pre-increment puts the first grid row of each sheet on row 1, below the header.
        const auto cellRow = static_cast<lxw_row_t>(++sheetRow);
        for (int i = 0; i < columns.size(); ++i) {
            if (!cellFormats[i])
                continue;
            const QVariant value = m_content.value(row, i);
            // A null value leaves the cell blank.
            if (value.isNull())
                continue;
            const auto col = static_cast<lxw_col_t>(i);
            lxw_error error = LXW_NO_ERROR;
            // A NaN or infinite number leaves the cell blank and sets no error.
            if (const std::optional<double> number = m_content.number(value, i)) {
                if (std::isfinite(*number))
                    error = worksheet_write_number(sheet, cellRow, col, *number, cellFormats[i]);
            } else if (const QString text = storedText(value); !text.isEmpty() && !isNoDate(value, text)) {
                // Empty text and the no-date value are skipped; other texts are cut to the cell
                // limit.
                error = worksheet_write_string(
                    sheet, cellRow, col, text.left(MaxCellTextLength).toUtf8().constData(), cellFormats[i]);
            }
            // The row in the message counts from 1 with the header as row 1, so the first grid row
            // on a sheet is reported as row 2.
            if (error != LXW_NO_ERROR)
                return abandon(QStringLiteral("写入电子表格第 %1 行失败：%2")
                                   .arg(QString::number(sheetRow + 1), libraryError(error)));
        }
    }
    // Rows asked for after a failure read as empty, so this last check catches a failure in the
    // final stretch of fewer than 500 rows before the file is kept.
    if (const QString reason = m_content.readError(); !reason.isEmpty())
        return abandon(readFailure(reason));

    // The workbook is already closed here, so a failure removes the file directly instead of
    // through abandon.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path);
        return fail(QStringLiteral("无法保存电子表格文件 %1：%2")
                        .arg(QDir::toNativeSeparators(path), libraryError(closed)));
    }
    // Set only after the file is saved; the last progress call then reports all rows done.
    m_rowsWritten = rows;
    if (m_progress)
        m_progress(rows, rows);
    return true;
}
