/*
 * Reads .xlsx workbooks straight from their zip archive through libzip. load opens the archive and
 * then reads the workbook relationships and sheet list, the shared strings and the number formats
 * of the cell styles, stopping at the first failure. read streams one sheet's XML, turns each cell
 * into text using the shared strings and style kinds that load gathered, and hands the rows to a
 * SheetBuilder. The small parts go through QXmlStreamReader in parse and the large ones through
 * XmlScanner in scan; both feed the XML in 1 MiB chunks and can be cancelled through progress. The
 * archive stays open until the destructor discards it.
 */
#include "import/XlsxReader.h"

#include "app/DecimalText.h"
#include "import/SheetBuilder.h"
#include "import/XmlScanner.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <cctype>

namespace {

const QString notWorkbook = QStringLiteral("不是可以读取的 Excel 文件");

// The member path a relationship target names, relative to the workbook part's folder unless absolute.
QString memberOf(const QString& target) {
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "../worksheets/s.xml" becomes
    // "xl/../worksheets/s.xml", which reduces to "worksheets/s.xml".
    QStringList parts = QStringLiteral("xl/%1").arg(target).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size();) {
        // A ".." at position 0 has no folder before it to drop and is kept.
        if (parts.at(i) == QStringLiteral("..") && i > 0) {
            // Removes the folder and the ".." together; stepping back makes the loop look at the
            // element that slid into position i - 1.
            parts.remove(i - 1, 2);
            --i;
        } else if (parts.at(i) == QStringLiteral(".")) {
            parts.remove(i);
        } else {
            ++i;
        }
    }
    return parts.join(QLatin1Char('/'));
}

QStringView attribute(const QXmlStreamReader& xml, QStringView name) {
    // QXmlStreamAttribute::name() is the local name, so a prefixed attribute such as r:id matches
    // "id". The first match wins, and none gives an empty view.
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == name)
            return a.value();
    }
    return {};
}

// The column (from 0) of a cell reference such as "AB12"; -1 when it names none.
int columnOf(QByteArrayView reference) {
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && std::isalpha(uchar(reference.at(i))); ++i)
        column = column * 26 + (std::toupper(uchar(reference.at(i))) - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

// The whole number the text holds, or `otherwise`.
int integerOf(QByteArrayView text, int otherwise = 0) {
    bool ok = false;
    // An empty or non-numeric text fails toInt, so integerOf("", -1) gives -1.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : otherwise;
}

// An ISO date cell ("2024-03-05T08:30:00") as the reader writes dates.
QString isoDateText(const QString& value) {
    // left(19) drops fractional seconds and any zone suffix; a time of exactly midnight yields the
    // date alone.
    const QDateTime dateTime = QDateTime::fromString(value.left(19), Qt::ISODate);
    if (dateTime.isValid())
        return dateTime.time() == QTime(0, 0) ? dateTime.date().toString(QStringLiteral("yyyy-MM-dd"))
                                              : dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A value whose date and time don't parse together may still start with a date; anything else
    // is returned as it stands.
    const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : value;
}

} // namespace

XlsxReader::~XlsxReader() {
    if (m_zip)
        zip_discard(m_zip);
}

bool XlsxReader::load(const QString& path) {
    int error = 0;
    // encodeName gives the path in the local file-system encoding that libzip's open expects.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip)
        return fail(notWorkbook);
    // The workbook part is required; the shared strings and styles parts may be absent.
    return readWorkbook() && readSharedStrings() && readStyles();
}

zip_file_t* XlsxReader::openMember(const QString& member, bool& found, qint64& total) {
    const QByteArray name = member.toUtf8();
    // ZIP_FL_NOCASE: the lookup ignores case, so a relationship target written in another case
    // still finds its member.
    const zip_int64_t index = zip_name_locate(m_zip, name.constData(), ZIP_FL_NOCASE);
    found = index >= 0;
    if (!found)
        return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // When the archive gives no size, total is 0, and progress then receives 0 as its total.
    total = zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
                ? qint64(stat.size)
                : 0;
    // Can still be null for a member that exists; both callers treat that as no workbook.
    return zip_fopen_index(m_zip, zip_uint64_t(index), 0);
}

bool XlsxReader::parse(const QString& member, const Handler& handler, bool required,
                       const Progress& progress) {
    bool found = false;
    qint64 total = 0;
    zip_file_t* file = openMember(member, found, total);
    // A missing optional member counts as success, while a missing required one records the error.
    if (!found)
        return !required || fail(notWorkbook);
    if (!file)
        return fail(notWorkbook);
    QXmlStreamReader xml;
    // One 1 MiB buffer, reused for every read from the member.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 done = 0;
    bool more = true;
    bool ok = true;
    // Drains every token the data so far allows, and reads more only when the reader reports a
    // premature end. A clean end or any other error leaves the loop.
    while (ok) {
        while (!xml.atEnd()) {
            xml.readNext();
            // Invalid is what the reader gives when it runs out of data, so the handler sees only
            // real tokens.
            if (xml.tokenType() != QXmlStreamReader::Invalid)
                handler(xml);
        }
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
        // The previous read returned zero bytes, so the member has ended while the XML is still
        // unfinished.
        if (!more) {
            ok = false;
            break;
        }
        const zip_int64_t got = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0) {
            ok = false;
            break;
        }
        more = got > 0;
        done += got;
        xml.addData(QByteArray(chunk.constData(), qsizetype(got)));
        // On cancel the member is closed and no error is recorded; m_cancelled lets read tell this
        // apart from a failure.
        if (progress && !progress(done, total)) {
            zip_fclose(file);
            m_cancelled = true;
            return false;
        }
    }
    zip_fclose(file);
    if (!ok || xml.hasError())
        return fail(notWorkbook);
    return true;
}

bool XlsxReader::scan(const QString& member, const ScanHandler& handler, bool required,
                      const Progress& progress) {
    bool found = false;
    qint64 total = 0;
    zip_file_t* file = openMember(member, found, total);
    if (!found)
        return !required || fail(notWorkbook);
    if (!file)
        return fail(notWorkbook);
    XmlScanner xml;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 done = 0;
    bool ok = true;
    // The scanner asks for bytes through NeedData. Every other token goes to the handler, and a
    // false from the handler ends the scan as malformed.
    while (ok) {
        const XmlScanner::Token token = xml.next();
        if (token == XmlScanner::Token::End || token == XmlScanner::Token::Error) {
            ok = token == XmlScanner::Token::End;
            break;
        }
        if (token != XmlScanner::Token::NeedData) {
            ok = handler(xml, token);
            continue;
        }
        const zip_int64_t got = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0) {
            ok = false;
            break;
        }
        // Zero bytes mean the member has ended: after finish(), unfinished markup turns into
        // Error, and a complete document gives End.
        if (got == 0)
            xml.finish();
        done += got;
        xml.addData(QByteArrayView(chunk.constData(), qsizetype(got)));
        if (progress && !progress(done, total)) {
            zip_fclose(file);
            m_cancelled = true;
            return false;
        }
    }
    zip_fclose(file);
    return ok || fail(notWorkbook);
}

bool XlsxReader::readWorkbook() {
    QHash<QString, QString> targets;
    const bool rels = parse(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        [&targets](QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == QStringLiteral("Relationship") &&
                attribute(xml, u"Type").endsWith(QStringLiteral("/worksheet")))
                targets.insert(attribute(xml, u"Id").toString(),
                               memberOf(attribute(xml, u"Target").toString()));
        },
        true);
    if (!rels)
        return false;
    const bool workbook = parse(
        QStringLiteral("xl/workbook.xml"),
        [this, &targets](QXmlStreamReader& xml) {
            if (!xml.isStartElement())
                return;
            if (xml.name() == QStringLiteral("workbookPr")) {
                // Both "1" and "true" switch to the 1904 date system; anything else, or no
                // attribute, gives 1900.
                const QStringView date1904 = attribute(xml, u"date1904");
                m_system1904 = date1904 == QStringLiteral("1") || date1904 == QStringLiteral("true");
            } else if (xml.name() == QStringLiteral("sheet")) {
                // attribute matches local names, so the sheet's r:id is found as "id".
                const QString member = targets.value(attribute(xml, u"id").toString());
                // Sheets without a worksheet member are skipped, which keeps m_names and m_members
                // the same length and in the same order.
                if (!member.isEmpty()) {
                    m_names << attribute(xml, u"name").toString();
                    m_members << member;
                }
            }
        },
        true);
    return workbook;
}

bool XlsxReader::readSharedStrings() {
    QByteArray text;
    bool inText = false;
    // Counts open rPh elements, so that the t text of phonetic runs is left out of the string.
    int phonetic = 0;
    return scan(
        QStringLiteral("xl/sharedStrings.xml"),
        [&](XmlScanner& xml, XmlScanner::Token token) {
            if (token == XmlScanner::Token::StartElement) {
                // Each si starts a new string, and the t pieces of its rich-text runs are
                // concatenated into it.
                if (xml.name() == "si")
                    text.clear();
                else if (xml.name() == "rPh")
                    ++phonetic;
                else if (xml.name() == "t")
                    inText = phonetic == 0;
            } else if (token == XmlScanner::Token::EndElement) {
                if (xml.name() == "si")
                    m_strings.append(QString::fromUtf8(text));
                else if (xml.name() == "rPh")
                    --phonetic;
                else if (xml.name() == "t")
                    inText = false;
            } else if (token == XmlScanner::Token::Text && inText) {
                // False for an undefined reference, which makes the scan fail.
                return xml.appendText(text);
            }
            return true;
        },
        false);
}

bool XlsxReader::readStyles() {
    QHash<int, QString> custom;
    QList<int> styleFormats;
    bool inCellXfs = false;
    const bool ok = parse(
        QStringLiteral("xl/styles.xml"),
        [&](QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == QStringLiteral("numFmt")) {
                custom.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode").toString());
            } else if (xml.name() == QStringLiteral("cellXfs")) {
                inCellXfs = xml.isStartElement();
            } else if (inCellXfs && xml.isStartElement() && xml.name() == QStringLiteral("xf")) {
                // The position in styleFormats is the style index that a cell's s attribute gives;
                // a missing numFmtId reads as 0.
                styleFormats << attribute(xml, u"numFmtId").toInt();
            }
        },
        false);
    // Converted after the whole part has been read, so a custom format is found wherever it
    // appears in the part.
    for (const int id : styleFormats)
        m_styleKinds << (custom.contains(id) ? CellDateFormat::ofCode(custom.value(id))
                                             : CellDateFormat::ofBuiltIn(id));
    // Without a styles part m_styleKinds stays empty, and every number is then read as a plain
    // number.
    return ok;
}

bool XlsxReader::read(const QString& sheetName, Sheet& sheet, const Progress& progress) {
    clearError();
    // Reset so that an earlier cancellation cannot hide a later error.
    m_cancelled = false;
    const qsizetype index = m_names.indexOf(sheetName);
    if (index < 0)
        return fail(QStringLiteral("没有名为“%1”的表").arg(sheetName));
    SheetBuilder builder(sheetName);
    SheetRow row;
    bool inRow = false;
    int line = 0;
    int column = -1;
    // The cell's type attribute: s shared string, b boolean, d ISO date, str / inlineStr / e text,
    // n or none a number.
    enum class Type { Number, Shared, Boolean, Date, Text };
    // type, style and value are set at a c start tag and consumed by setCell at its end tag.
    Type type = Type::Number;
    int style = 0;
    QByteArray value;
    bool capture = false;
    bool inlineText = false;
    // Sets the cell's text in the row (an empty text leaves the cell out).
    const auto setCell = [&]() {
        const QByteArrayView trimmed = QByteArrayView(value).trimmed();
        // Blank values are skipped, except for booleans (an empty one reads as FALSE) and text
        // cells whose raw value isn't empty, so a text cell holding only spaces is kept.
        if (trimmed.isEmpty() && type != Type::Boolean && (type != Type::Text || value.isEmpty()))
            return;
        switch (type) {
        case Type::Shared:
            // A non-numeric index gives -1, and an empty shared string leaves the cell out.
            if (const QStringView text = m_strings.view(integerOf(trimmed, -1)); !text.isEmpty())
                row.set(column, text);
            return;
        case Type::Boolean:
            row.set(column, trimmed == "1" ? u"TRUE" : u"FALSE");
            return;
        case Type::Date:
            row.set(column, isoDateText(QString::fromUtf8(trimmed)));
            return;
        case Type::Text:
            row.set(column, QString::fromUtf8(value));
            return;
        case Type::Number:
            break;
        }
        const CellDateFormat::Kind kind =
            style >= 0 && style < m_styleKinds.size() ? m_styleKinds.at(style) : CellDateFormat::Kind::Number;
        // Most numbers are written as the reader would write them.
        if (kind == CellDateFormat::Kind::Number && DecimalText::isCanonical(trimmed)) {
            row.set(column, QString::fromLatin1(trimmed));
            return;
        }
        bool ok = false;
        const double number = DecimalText::read(trimmed, &ok);
        if (!ok) {
            // A number cell whose text isn't a number is kept as raw text.
            row.set(column, QString::fromUtf8(value));
            return;
        }
        const QString date = CellDateFormat::text(number, kind, m_system1904);
        // An empty date text means the number is not shown as a date, so it prints with 15
        // significant digits.
        row.set(column, date.isEmpty() ? QString::number(number, 'g', 15) : date);
    };
    const bool ok = scan(
        m_members.at(index),
        [&](XmlScanner& xml, XmlScanner::Token token) {
            if (token == XmlScanner::Token::StartElement) {
                const QByteArrayView name = xml.name();
                if (name == "row") {
                    const int number = integerOf(xml.attribute("r"));
                    // A row with no usable r follows the previous one: rows without r after row 7
                    // become 8, 9 and so on.
                    line = number > 0 ? number : line + 1;
                    row = SheetRow(line);
                    inRow = true;
                    column = -1;
                } else if (name == "c" && inRow) {
                    const int given = columnOf(xml.attribute("r"));
                    // Cells work the same way; column starts each row at -1, so a first cell
                    // without r lands in column 0.
                    column = given >= 0 ? given : column + 1;
                    const QByteArrayView t = xml.attribute("t");
                    type = t == "s"                                       ? Type::Shared
                           : t == "b"                                     ? Type::Boolean
                           : t == "d"                                     ? Type::Date
                           : (t == "str" || t == "inlineStr" || t == "e") ? Type::Text
                                                                          : Type::Number;
                    // Only inline strings read their t element; for other types, only v carries
                    // the value.
                    inlineText = t == "inlineStr";
                    style = integerOf(xml.attribute("s"));
                    value.clear();
                } else if (name == "v" || (name == "t" && inlineText)) {
                    // Inside an inline string, the text of several t runs is appended to the same
                    // value.
                    capture = true;
                }
            } else if (token == XmlScanner::Token::EndElement) {
                const QByteArrayView name = xml.name();
                if (name == "v" || name == "t") {
                    capture = false;
                } else if (name == "c" && inRow && column >= 0) {
                    setCell();
                } else if (name == "row") {
                    // Rows left out of the file hold nothing; the headings are the sheet's first row.
                    if (!builder.hasHeadings() && line > 1)
                        builder.add(SheetRow(1));
                    builder.add(std::move(row));
                    inRow = false;
                }
            } else if (token == XmlScanner::Token::Text && capture) {
                return xml.appendText(value);
            }
            return true;
        },
        true, progress);
    if (!ok) {
        // A cancelled read returns false with no error message; any other failure keeps its error.
        if (m_cancelled)
            clearError();
        return false;
    }
    sheet = builder.finish();
    return true;
}
