#pragma once

#include "import/CellDateFormat.h"
#include "import/SheetRow.h"
#include "import/SpreadsheetReader.h"
#include "import/XmlScanner.h"

#include <QList>

#include <functional>

class QXmlStreamReader;
struct zip;
struct zip_file;

// An .xlsx workbook read from its zip container: the workbook's sheets and date system, the shared
// strings, the number formats of the cell styles (to tell dates), and each sheet's cells as the XML
// streams out of the archive, so that a large sheet is never held as XML in memory. Cells may hold
// shared strings, inline strings, formula results, numbers, booleans, errors and ISO dates.
class XlsxReader : public SpreadsheetReader {
public:
    XlsxReader() = default;
    ~XlsxReader() override;
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // Opens the workbook and reads its sheet list, shared strings and styles; false when the file is
    // no .xlsx workbook.
    bool load(const QString& path);

    QStringList sheetNames() const override { return m_names; }
    bool read(const QString& sheetName, Sheet& sheet, const Progress& progress = {}) override;

private:
    using Handler = std::function<void(QXmlStreamReader&)>;
    // Streams the archive member through the handler, token by token; false when the member is
    // missing (and required) or is no well-formed XML, or when the progress cancels.
    // Opens the member of the archive for reading, with its size when the archive gives it (else 0);
    // `found` tells whether the archive holds it at all.
    struct zip_file* openMember(const QString& member, bool& found, qint64& total);
    bool parse(const QString& member, const Handler& handler, bool required, const Progress& progress = {});
    // The same for the large parts (sheets, shared strings) through the quicker scanner; the handler
    // returns false for text that is no well-formed XML.
    using ScanHandler = std::function<bool(XmlScanner&, XmlScanner::Token)>;
    bool scan(const QString& member, const ScanHandler& handler, bool required,
              const Progress& progress = {});
    bool readWorkbook();
    bool readSharedStrings();
    bool readStyles();

    struct zip* m_zip = nullptr;
    QStringList m_names;
    QStringList m_members;
    // The shared strings, each one "cell" of the row.
    SheetRow m_strings;
    QList<CellDateFormat::Kind> m_styleKinds;
    bool m_system1904 = false;
    bool m_cancelled = false;
};
