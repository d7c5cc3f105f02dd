/*
 * open() picks the reader from the file's first bytes rather than its name. The suffix is used
 * only to refuse an .xls or .xlsx file whose contents match neither workbook container; any other
 * file is read as CSV. loaded() builds the chosen reader and returns it only when its load
 * succeeds.
 */
#include "import/SpreadsheetReader.h"

#include "import/CsvReader.h"
#include "import/XlsReader.h"
#include "import/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

template <typename Reader> std::unique_ptr<SpreadsheetReader> loaded(const QString& path, QString* error) {
    auto reader = std::make_unique<Reader>();
    if (reader->load(path))
        return reader;
    // On failure the reader's error is copied out before the reader is destroyed.
    if (error)
        *error = reader->errorText();
    return nullptr;
}

} // namespace

std::unique_ptr<SpreadsheetReader> SpreadsheetReader::open(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    // A workbook is told by its container, whatever its name: a zip archive or a compound document.
    const QByteArray start = file.read(8);
    // The file is closed again because each reader loads from the path itself.
    file.close();
    if (start.startsWith("PK\x03\x04"))
        return loaded<XlsxReader>(path, error);
    if (start == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return loaded<XlsReader>(path, error);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A file named like a workbook but holding other content is refused here rather than read as
    // CSV; the suffix is compared in lower case.
    if (suffix == QStringLiteral("xls") || suffix == QStringLiteral("xlsx")) {
        if (error)
            *error = QStringLiteral("不是可以读取的 Excel 文件");
        return nullptr;
    }
    // Every other file, including an empty one or one shorter than eight bytes, goes to CsvReader.
    return loaded<CsvReader>(path, error);
}
