/*
 * Reads an .xlsx by piping its XML parts out of the unzip program and parsing them with
 * QXmlStreamReader. The constructor reads the workbook part to count sheets and name the chosen
 * one. It then builds a list of formats by style index and a shared-string table, and walks the
 * sheet's cells, resolving each cell's style index and string index against those lists. The
 * reader is valid only when the workbook and sheet parts could be read and the sheet XML parsed
 * without error.
 */
#include "support/SheetReader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace {

QByteArray member(const QString& path, const QString& name, bool* ok) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    *ok = unzip.waitForFinished(30000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
    return unzip.readAllStandardOutput();
}

// Only ids 0 and 49 get names here. Any other id comes back as a label: id 14, for example, gives
// "builtin 14".
QString builtInFormat(int id) {
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("builtin %1").arg(id);
    }
}

// The number format of each cell style, by style index.
QStringList styleFormats(const QByteArray& styles) {
    QHash<int, QString> custom;
    QStringList formats;
    bool inCellXfs = false;
    QXmlStreamReader xml(styles);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("numFmt")) {
            custom.insert(xml.attributes().value(QStringLiteral("numFmtId")).toInt(),
                          xml.attributes().value(QStringLiteral("formatCode")).toString());
        } else if (xml.name() == QStringLiteral("cellXfs")) {
            inCellXfs = xml.isStartElement();
        } else if (inCellXfs && xml.isStartElement() && xml.name() == QStringLiteral("xf")) {
            const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
            // The list position is the style index a cell's s attribute refers to: the third xf
            // becomes formats[2].
            formats.append(custom.contains(id) ? custom.value(id) : builtInFormat(id));
        }
    }
    return formats;
}

QStringList sharedStrings(const QByteArray& strings) {
    QStringList out;
    QXmlStreamReader xml(strings);
    while (!xml.atEnd()) {
        xml.readNext();
        // Each si starts a new entry and every t inside it is appended, so text split into several
        // runs reads back as one string.
        if (xml.isStartElement() && xml.name() == QStringLiteral("si"))
            out.append(QString());
        else if (xml.isStartElement() && xml.name() == QStringLiteral("t") && !out.isEmpty())
            out.last() += xml.readElementText();
    }
    return out;
}

} // namespace

SheetReader::SheetReader(const QString& path, int sheet) {
    bool ok = false;
    const QByteArray workbook = member(path, QStringLiteral("xl/workbook.xml"), &ok);
    if (!ok)
        return;
    QXmlStreamReader names(workbook);
    while (!names.atEnd()) {
        names.readNext();
        // Counting goes on past the chosen sheet, so m_sheetCount is the workbook's total. Sheet
        // numbers start at 1.
        if (names.isStartElement() && names.name() == QStringLiteral("sheet") && ++m_sheetCount == sheet)
            m_sheetName = names.attributes().value(QStringLiteral("name")).toString();
    }
    // ok is reused here and checked again only after the sheet part is read. A missing styles part
    // leaves formats empty, and every cell's format then reads as an empty string.
    const QStringList formats = styleFormats(member(path, QStringLiteral("xl/styles.xml"), &ok));
    bool hasStrings = false;
    // A workbook without a shared strings part gets an empty table, and shared-string cells then
    // read as empty text.
    const QStringList strings =
        sharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml"), &hasStrings));
    // The part is chosen by the sheet number: sheet 2 reads xl/worksheets/sheet2.xml.
    const QByteArray cells = member(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet), &ok);
    if (!ok)
        return;

    QXmlStreamReader xml(cells);
    QString ref;
    QString type;
    Cell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("c")) {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            type = xml.attributes().value(QStringLiteral("t")).toString();
            cell = Cell();
            // A cell without an s attribute gets index 0, the first cell style.
            cell.format = formats.value(xml.attributes().value(QStringLiteral("s")).toInt());
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("v")) {
            const QString v = xml.readElementText();
            // Only cells with no type, or with type "n", count as numbers. "s", "str", "b" and any
            // other type do not.
            cell.number = type.isEmpty() || type == QStringLiteral("n");
            cell.text = type == QStringLiteral("s") ? strings.value(v.toInt()) : v;
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("t")) {
            // Inline strings carry their text in t elements instead of v; their text is collected
            // here.
            cell.text += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QStringLiteral("c")) {
            // A cell is stored at its end tag, so a cell with no value is still recorded, with
            // empty text.
            m_cells.insert(ref, cell);
        }
    }
    // Early returns leave m_valid false.
    m_valid = !xml.hasError();
}
