/*
 * Turns a ReportTemplate into template XML and saves it to disk. toXml walks the report, then its
 * bands, then their objects, through writeBand and writeObject. Each optional value is compared
 * with a default-constructed ReportTemplate, ReportBand or ReportObject and written only when it
 * differs, so a reader must supply those same defaults for absent attributes. write puts the new
 * bytes in the target's temporary path, copies any file already at the path to a ".bak" beside it,
 * and only then commits the target, so a failure before that commit leaves the old file in place.
 */
#include "report/ReportTemplateWriter.h"

#include "report/ReportXmlNames.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

// Ten significant digits in the shortest form: 210.0 becomes "210", 0.1 stays "0.1" and 1.0/3
// becomes "0.3333333333".
QString number(double value) {
    return QString::number(value, 'g', 10);
}

// The comparison is exact, so a value that differs from its default only by a rounding error is
// still written.
void writeNumber(QXmlStreamWriter& xml, const QString& name, double value, double defaultValue) {
    if (value != defaultValue)
        xml.writeAttribute(name, number(value));
}

// Flags are written as "1" or "0", and only when they differ from their default.
void writeFlag(QXmlStreamWriter& xml, const QString& name, bool value, bool defaultValue) {
    if (value != defaultValue)
        xml.writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// An empty text is never written, so an empty value and an absent one read back the same.
void writeText(QXmlStreamWriter& xml, const QString& name, const QString& value) {
    if (!value.isEmpty())
        xml.writeAttribute(name, value);
}

void writeColour(QXmlStreamWriter& xml, const QString& name, const QColor& value,
                 const QColor& defaultValue) {
    // An invalid colour that differs from a valid default is written as an empty attribute; any
    // valid colour is written as its "#rrggbb" name.
    if (value != defaultValue)
        xml.writeAttribute(name, value.isValid() ? value.name() : QString());
}

void writeObject(QXmlStreamWriter& xml, const ReportObject& o) {
    // A default object supplies the value that every optional attribute below is compared with.
    const ReportObject d;
    xml.writeStartElement(ReportXmlNames::objectKind(o.kind));
    writeText(xml, QStringLiteral("name"), o.name);
    // The geometry is written every time, even where it matches the defaults.
    xml.writeAttribute(QStringLiteral("x"), number(o.rect.x()));
    xml.writeAttribute(QStringLiteral("y"), number(o.rect.y()));
    xml.writeAttribute(QStringLiteral("width"), number(o.rect.width()));
    xml.writeAttribute(QStringLiteral("height"), number(o.rect.height()));
    writeText(xml, QStringLiteral("format"), o.format);
    // The two halves of the alignment are compared and written separately, so changing only the
    // vertical half writes only "valign".
    if ((o.alignment & Qt::AlignHorizontal_Mask) != (d.alignment & Qt::AlignHorizontal_Mask))
        xml.writeAttribute(QStringLiteral("align"), ReportXmlNames::horizontal(o.alignment));
    if ((o.alignment & Qt::AlignVertical_Mask) != (d.alignment & Qt::AlignVertical_Mask))
        xml.writeAttribute(QStringLiteral("valign"), ReportXmlNames::vertical(o.alignment));
    writeFlag(xml, QStringLiteral("wordWrap"), o.wordWrap, d.wordWrap);
    writeFlag(xml, QStringLiteral("canGrow"), o.canGrow, d.canGrow);
    if (o.font.family != d.font.family)
        xml.writeAttribute(QStringLiteral("font"), o.font.family);
    writeNumber(xml, QStringLiteral("fontSize"), o.font.size, d.font.size);
    writeFlag(xml, QStringLiteral("bold"), o.font.bold, d.font.bold);
    writeFlag(xml, QStringLiteral("italic"), o.font.italic, d.font.italic);
    writeFlag(xml, QStringLiteral("underline"), o.font.underline, d.font.underline);
    writeColour(xml, QStringLiteral("color"), o.textColor, d.textColor);
    writeColour(xml, QStringLiteral("fill"), o.fillColor, d.fillColor);
    if (o.borders != d.borders)
        xml.writeAttribute(QStringLiteral("borders"), ReportXmlNames::borders(o.borders));
    writeNumber(xml, QStringLiteral("lineWidth"), o.lineWidth, d.lineWidth);
    writeFlag(xml, QStringLiteral("keepAspectRatio"), o.keepAspectRatio, d.keepAspectRatio);
    // A barcode always names its symbology, whether or not it is the default.
    if (o.kind == ReportObject::Kind::Barcode)
        xml.writeAttribute(QStringLiteral("symbology"), ReportXmlNames::symbology(o.symbology));
    if (o.kind == ReportObject::Kind::Chart) {
        writeText(xml, QStringLiteral("dataSet"), o.dataSet);
        writeText(xml, QStringLiteral("labelField"), o.labelField);
        writeText(xml, QStringLiteral("valueField"), o.valueField);
        writeNumber(xml, QStringLiteral("maxSlices"), o.maxSlices, d.maxSlices);
    }
    // A picture keeps its source in the "source" attribute and its embedded image as Base64
    // element text; every other kind writes its text as element text.
    if (o.kind == ReportObject::Kind::Picture) {
        writeText(xml, QStringLiteral("source"), o.text);
        if (!o.image.isEmpty())
            xml.writeCharacters(QString::fromLatin1(o.image.toBase64()));
    } else if (!o.text.isEmpty()) {
        xml.writeCharacters(o.text);
    }
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter& xml, const ReportBand& b) {
    const ReportBand d;
    xml.writeStartElement(QStringLiteral("band"));
    xml.writeAttribute(QStringLiteral("type"), ReportXmlNames::bandType(b.type));
    writeText(xml, QStringLiteral("name"), b.name);
    xml.writeAttribute(QStringLiteral("height"), number(b.height));
    writeText(xml, QStringLiteral("dataSet"), b.dataSet);
    writeText(xml, QStringLiteral("parent"), b.parent);
    writeText(xml, QStringLiteral("condition"), b.condition);
    writeFlag(xml, QStringLiteral("startNewPage"), b.startNewPage, d.startNewPage);
    writeFlag(xml, QStringLiteral("keepTogether"), b.keepTogether, d.keepTogether);
    writeFlag(xml, QStringLiteral("reprintOnNewPage"), b.reprintOnNewPage, d.reprintOnNewPage);
    writeFlag(xml, QStringLiteral("printOnFirstPage"), b.printOnFirstPage, d.printOnFirstPage);
    writeFlag(xml, QStringLiteral("printOnLastPage"), b.printOnLastPage, d.printOnLastPage);
    writeNumber(xml, QStringLiteral("columns"), b.columns, d.columns);
    writeNumber(xml, QStringLiteral("columnWidth"), b.columnWidth, d.columnWidth);
    writeNumber(xml, QStringLiteral("columnGap"), b.columnGap, d.columnGap);
    for (const ReportObject& o : b.objects)
        writeObject(xml, o);
    xml.writeEndElement();
}

} // namespace

QByteArray ReportTemplateWriter::toXml(const ReportTemplate& report) {
    // A default report supplies the comparison values for the page attributes.
    const ReportTemplate d;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Two-space indentation keeps the file readable when edited by hand.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    // The version comes from the report's requiredVersion() rather than a constant.
    xml.writeAttribute(QStringLiteral("version"), QString::number(report.requiredVersion()));
    writeText(xml, QStringLiteral("title"), report.title);
    writeNumber(xml, QStringLiteral("paperWidth"), report.paperWidth, d.paperWidth);
    writeNumber(xml, QStringLiteral("paperHeight"), report.paperHeight, d.paperHeight);
    writeNumber(xml, QStringLiteral("leftMargin"), report.leftMargin, d.leftMargin);
    writeNumber(xml, QStringLiteral("topMargin"), report.topMargin, d.topMargin);
    writeNumber(xml, QStringLiteral("rightMargin"), report.rightMargin, d.rightMargin);
    writeNumber(xml, QStringLiteral("bottomMargin"), report.bottomMargin, d.bottomMargin);
    writeFlag(xml, QStringLiteral("currentItemOnly"), report.currentItemOnly, d.currentItemOnly);
    for (const ReportBand& b : report.bands)
        writeBand(xml, b);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool ReportTemplateWriter::write(const ReportTemplate& report, const QString& path,
                                 SafeFileTarget::Existing existing) {
    // Cleared first so that errorText() is empty after a success.
    m_error.clear();
    SafeFileTarget target(path, existing);
    // A failed prepare() ends the write with the target's own message, before anything is written.
    if (!target.prepare()) {
        m_error = target.errorString();
        return false;
    }
    QFile file(target.temporaryPath());
    // A failed open or write returns before the backup step, leaving the file at `path` untouched
    // and no ".bak" made.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(toXml(report)) < 0) {
        m_error = QStringLiteral("无法写入报表模板“%1”：%2").arg(path, file.errorString());
        return false;
    }
    file.close();
    // A backup is made only when a file is already there, so a first save leaves no ".bak".
    if (QFileInfo::exists(path)) {
        QFile old(path);
        // The backup goes through its own target with Replace, so an older ".bak" is overwritten.
        SafeFileTarget backup(path + QStringLiteral(".bak"), SafeFileTarget::Existing::Replace);
        if (!old.open(QIODevice::ReadOnly) || !backup.prepare()) {
            // The backup's message is used when it has one; otherwise the message from opening the
            // old file is used.
            m_error = backup.errorString().isEmpty() ? old.errorString() : backup.errorString();
            return false;
        }
        QFile copy(backup.temporaryPath());
        // The whole old file is read into memory and written to the backup's temporary path byte
        // for byte.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(old.readAll()) < 0) {
            m_error = QStringLiteral("无法写入报表模板的备份：%1").arg(copy.errorString());
            return false;
        }
        copy.close();
        // The backup is committed before the new file, so by the time the new file is in place its
        // predecessor is already kept.
        if (!backup.commit()) {
            m_error = backup.errorString();
            return false;
        }
    }
    // The file at `path` is replaced only at this commit.
    if (!target.commit()) {
        m_error = target.errorString();
        return false;
    }
    return true;
}
