/*
 * Chooses which sample workbook to offer and writes a new one with libxlsxwriter. The workbook is
 * written to the target's temporary path, and the target is committed to the real path only after
 * workbook_close succeeds.
 */
#include "import/ImportSample.h"

#include "app/SafeFileTarget.h"
#include "import/ImportMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

QString ImportSample::pathIn(const QString& folder) {
    const QString old = QDir(folder).filePath(QStringLiteral("sample.xls"));
    // The .xls path is returned only when that file exists; otherwise the .xlsx path is returned
    // whether or not it exists.
    return QFileInfo::exists(old) ? old : QDir(folder).filePath(QStringLiteral("sample.xlsx"));
}

bool ImportSample::write(const QString& path, const ImportMapping& mapping, QString* error) {
    // Existing::Refuse is how write() keeps its rule of never replacing an existing file.
    SafeFileTarget target(path, SafeFileTarget::Existing::Refuse);
    if (!target.prepare()) {
        *error = target.errorString();
        return false;
    }
    lxw_workbook* book = workbook_new(QFile::encodeName(target.temporaryPath()).constData());
    if (!book) {
        *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_col_t column = 0;
    for (const ImportMapping::Column& c : mapping.columns()) {
        // Columns without a heading get no sheet column, so the headings stay contiguous: headings
        // at mapping positions 0 and 2 land in columns A and B.
        if (c.heading.isEmpty())
            continue;
        worksheet_write_string(sheet, 0, column, c.heading.toUtf8().constData(), bold);
        worksheet_set_column(sheet, column, column, 14, nullptr);
        ++column;
    }
    // libxlsxwriter writes the file when the workbook is closed, so failures to write show up
    // here.
    if (workbook_close(book) != LXW_NO_ERROR) {
        *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!target.commit()) {
        *error = target.errorString();
        return false;
    }
    return true;
}
