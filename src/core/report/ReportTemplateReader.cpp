/*
 * Reads a report template from XML into a ReportTemplate, stopping at the first problem with a
 * message that names the file and the line. parse() expects exactly one report element.
 * readReport() reads the paper and then each band, readBand() reads each object, and readObject()
 * reads the attributes and the element's text. Each element's attributes go through an Attributes
 * helper that range-checks values and keeps the first fault; the caller turns that fault into
 * failure after reading them all. fail() sets m_error and returns false, so callers can return its
 * result directly.
 */
#include "report/ReportTemplateReader.h"

#include "report/ReportXmlNames.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The attributes of one element, read with checks; the first fault is kept.
class Attributes {
public:
    explicit Attributes(const QXmlStreamReader& xml) : m_attributes(xml.attributes()) {}

    bool has(const QString& name) const { return m_attributes.hasAttribute(name); }
    QString text(const QString& name, const QString& otherwise = {}) const {
        return has(name) ? m_attributes.value(name).toString() : otherwise;
    }
    // A missing attribute gives the fallback without a fault. A present one must parse as a finite
    // number within [minimum, maximum], or a fault is recorded and the fallback returned. For
    // example, paperWidth="5" with a minimum of 10 faults and keeps the default.
    double number(const QString& name, double otherwise, double minimum = -1e6, double maximum = 1e6) {
        if (!has(name))
            return otherwise;
        bool ok = false;
        const double value = m_attributes.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < minimum || value > maximum) {
            fault(QStringLiteral("“%1”的值“%2”不是有效的数").arg(name, text(name)));
            return otherwise;
        }
        return value;
    }
    // Accepts exactly 1, true, 0 or false, case-sensitive. For example, "True" or "yes" is a
    // fault.
    bool flag(const QString& name, bool otherwise) {
        if (!has(name))
            return otherwise;
        const QString value = text(name);
        if (value == QStringLiteral("1") || value == QStringLiteral("true"))
            return true;
        if (value == QStringLiteral("0") || value == QStringLiteral("false"))
            return false;
        fault(QStringLiteral("“%1”的值“%2”应为 0 或 1").arg(name, value));
        return otherwise;
    }
    // An empty value is accepted and yields an invalid colour, which for a fill means not filled.
    // A value that cannot be parsed faults and keeps the fallback.
    QColor colour(const QString& name, const QColor& otherwise) {
        if (!has(name))
            return otherwise;
        const QString value = text(name);
        if (value.isEmpty())
            return {};
        const QColor c = QColor::fromString(value);
        if (!c.isValid())
            fault(QStringLiteral("“%1”的值“%2”不是颜色").arg(name, value));
        return c.isValid() ? c : otherwise;
    }
    // Looks the value up in a name table such as ReportXmlNames::bandType. An unknown name faults
    // and keeps the fallback.
    template <typename T>
    T named(const QString& name, T otherwise, std::optional<T> (*lookup)(const QString&)) {
        if (!has(name))
            return otherwise;
        const std::optional<T> value = lookup(text(name));
        if (!value) {
            fault(QStringLiteral("“%1”的值“%2”未知").arg(name, text(name)));
            return otherwise;
        }
        return *value;
    }

    // Only the first fault is kept, so the message names the earliest failing attribute in the
    // order the caller read them.
    void fault(const QString& text) {
        if (m_fault.isEmpty())
            m_fault = text;
    }
    const QString& faultText() const { return m_fault; }

private:
    QXmlStreamAttributes m_attributes;
    QString m_fault;
};

// Upper bound, in millimetres, for paper sides, margins, band heights, column widths and gaps, and
// object positions and sizes.
constexpr double MaximumPaper = 5000; // millimetres

} // namespace

std::optional<ReportTemplate> ReportTemplateReader::readFile(const QString& path) {
    m_error.clear();
    // The size check and parse errors name just the file name, while the missing-file and open
    // errors show the full path.
    const QString shown = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) {
        m_error = QStringLiteral("报表模板“%1”不存在。").arg(path);
        return std::nullopt;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > MaximumSize) {
        m_error = QStringLiteral("报表模板“%1”太大，不是本程序的模板。").arg(shown);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("无法打开报表模板“%1”：%2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(file.readAll(), shown);
}

std::optional<ReportTemplate> ReportTemplateReader::parse(const QByteArray& bytes, const QString& shownName) {
    m_error.clear();
    // Kept for fail(), which puts it in every message from the nested readers.
    m_shownName = shownName;
    QXmlStreamReader xml(bytes);
    ReportTemplate report;
    bool seenReport = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // A document type declaration or an entity reference rejects the document as soon as it is
        // met.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            fail(xml, QStringLiteral("不接受文档类型声明和实体"));
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            // The first start element must be report, and any later top-level start element is
            // rejected. readReport() consumes everything up to report's end, so this loop sees
            // only what follows it.
            if (seenReport || xml.name() != QStringLiteral("report")) {
                fail(xml, QStringLiteral("不是报表模板（缺少 report 元素）"));
                return std::nullopt;
            }
            seenReport = true;
            if (!readReport(xml, report))
                return std::nullopt;
            break;
        default:
            break;
        }
    }
    // Malformed XML anywhere, including after the report element, fails with the reader's own
    // message.
    if (xml.hasError()) {
        fail(xml, xml.errorString());
        return std::nullopt;
    }
    if (!seenReport) {
        fail(xml, QStringLiteral("不是报表模板（缺少 report 元素）"));
        return std::nullopt;
    }
    return report;
}

bool ReportTemplateReader::readReport(QXmlStreamReader& xml, ReportTemplate& report) {
    Attributes a(xml);
    // A version is required. A missing, non-integer or below-1 version fails, and one above
    // FormatVersion fails with a message asking for a newer program, for example version 3 against
    // 2.
    if (!a.has(QStringLiteral("version")))
        return fail(xml, QStringLiteral("缺少格式版本"));
    bool ok = false;
    const int version = a.text(QStringLiteral("version")).toInt(&ok);
    if (!ok || version < 1)
        return fail(xml, QStringLiteral("格式版本“%1”无效").arg(a.text(QStringLiteral("version"))));
    if (version > ReportTemplate::FormatVersion)
        return fail(xml, QStringLiteral("格式版本 %1 比本程序能读的版本 %2 新，请使用新版程序")
                             .arg(version)
                             .arg(ReportTemplate::FormatVersion));
    report.title = a.text(QStringLiteral("title"));
    // Paper sides are limited to 10..MaximumPaper mm and margins to 0..MaximumPaper. All are read
    // before faults are checked, so the first bad one is reported.
    report.paperWidth = a.number(QStringLiteral("paperWidth"), report.paperWidth, 10, MaximumPaper);
    report.paperHeight = a.number(QStringLiteral("paperHeight"), report.paperHeight, 10, MaximumPaper);
    report.leftMargin = a.number(QStringLiteral("leftMargin"), report.leftMargin, 0, MaximumPaper);
    report.topMargin = a.number(QStringLiteral("topMargin"), report.topMargin, 0, MaximumPaper);
    report.rightMargin = a.number(QStringLiteral("rightMargin"), report.rightMargin, 0, MaximumPaper);
    report.bottomMargin = a.number(QStringLiteral("bottomMargin"), report.bottomMargin, 0, MaximumPaper);
    report.currentItemOnly = a.flag(QStringLiteral("currentItemOnly"), false);
    if (!a.faultText().isEmpty())
        return fail(xml, a.faultText());
    // Checked after the faults, on the values actually read. For example, a 210 mm paper with left
    // and right margins of 105 leaves 0 printable width and fails.
    if (report.printableWidth() <= 0 || report.printableHeight() <= 0)
        return fail(xml, QStringLiteral("页边距超出了纸张"));
    // Only band elements may appear inside report. readBand() reads each one to its end before the
    // next is looked for.
    while (xml.readNextStartElement()) {
        if (xml.name() != QStringLiteral("band"))
            return fail(xml, QStringLiteral("未知的元素“%1”").arg(xml.name().toString()));
        ReportBand band;
        if (!readBand(xml, band))
            return false;
        report.bands.append(band);
    }
    if (xml.hasError())
        return fail(xml, xml.errorString());
    return true;
}

bool ReportTemplateReader::readBand(QXmlStreamReader& xml, ReportBand& band) {
    Attributes a(xml);
    // The type attribute is required here, although named() on its own would fall back to the
    // band's default type.
    if (!a.has(QStringLiteral("type")))
        return fail(xml, QStringLiteral("报表带缺少类型"));
    band.type = a.named<ReportBand::Type>(QStringLiteral("type"), band.type, &ReportXmlNames::bandType);
    band.name = a.text(QStringLiteral("name"));
    band.height = a.number(QStringLiteral("height"), band.height, 0, MaximumPaper);
    band.dataSet = a.text(QStringLiteral("dataSet"));
    band.parent = a.text(QStringLiteral("parent"));
    band.condition = a.text(QStringLiteral("condition"));
    band.startNewPage = a.flag(QStringLiteral("startNewPage"), band.startNewPage);
    band.keepTogether = a.flag(QStringLiteral("keepTogether"), band.keepTogether);
    band.reprintOnNewPage = a.flag(QStringLiteral("reprintOnNewPage"), band.reprintOnNewPage);
    band.printOnFirstPage = a.flag(QStringLiteral("printOnFirstPage"), band.printOnFirstPage);
    band.printOnLastPage = a.flag(QStringLiteral("printOnLastPage"), band.printOnLastPage);
    // columns is range-checked as a double and then truncated, so 2.7 reads as 2.
    band.columns = static_cast<int>(a.number(QStringLiteral("columns"), band.columns, 1, 100));
    band.columnWidth = a.number(QStringLiteral("columnWidth"), band.columnWidth, 0, MaximumPaper);
    band.columnGap = a.number(QStringLiteral("columnGap"), band.columnGap, 0, MaximumPaper);
    if (!a.faultText().isEmpty())
        return fail(xml, a.faultText());
    // Children must be elements whose name ReportXmlNames maps to an object kind; any other name
    // fails the whole template.
    while (xml.readNextStartElement()) {
        const std::optional<ReportObject::Kind> kind = ReportXmlNames::objectKind(xml.name().toString());
        if (!kind)
            return fail(xml, QStringLiteral("未知的元素“%1”").arg(xml.name().toString()));
        ReportObject object;
        object.kind = *kind;
        if (!readObject(xml, object))
            return false;
        band.objects.append(object);
    }
    // Returns true when the reader has no error; otherwise fail() records the error and its false
    // is returned.
    return !xml.hasError() || fail(xml, xml.errorString());
}

bool ReportTemplateReader::readObject(QXmlStreamReader& xml, ReportObject& o) {
    Attributes a(xml);
    o.name = a.text(QStringLiteral("name"));
    // Positions may be negative, for an object that starts left of or above its band's corner, but
    // width and height must be at least 0.
    o.rect = QRectF(a.number(QStringLiteral("x"), 0, -MaximumPaper, MaximumPaper),
                    a.number(QStringLiteral("y"), 0, -MaximumPaper, MaximumPaper),
                    a.number(QStringLiteral("width"), 0, 0, MaximumPaper),
                    a.number(QStringLiteral("height"), 0, 0, MaximumPaper));
    o.format = a.text(QStringLiteral("format"));
    // align and valign fill the horizontal and vertical parts of the alignment separately. A
    // missing one keeps ReportObject's default for that part.
    const Qt::Alignment h = a.named<Qt::Alignment>(
        QStringLiteral("align"), o.alignment & Qt::AlignHorizontal_Mask, &ReportXmlNames::horizontal);
    const Qt::Alignment v = a.named<Qt::Alignment>(
        QStringLiteral("valign"), o.alignment & Qt::AlignVertical_Mask, &ReportXmlNames::vertical);
    o.alignment = h | v;
    o.wordWrap = a.flag(QStringLiteral("wordWrap"), o.wordWrap);
    o.canGrow = a.flag(QStringLiteral("canGrow"), o.canGrow);
    // Font and style attributes are read for every kind, not only texts.
    o.font.family = a.text(QStringLiteral("font"), o.font.family);
    o.font.size = a.number(QStringLiteral("fontSize"), o.font.size, 1, 500);
    o.font.bold = a.flag(QStringLiteral("bold"), o.font.bold);
    o.font.italic = a.flag(QStringLiteral("italic"), o.font.italic);
    o.font.underline = a.flag(QStringLiteral("underline"), o.font.underline);
    o.textColor = a.colour(QStringLiteral("color"), o.textColor);
    o.fillColor = a.colour(QStringLiteral("fill"), o.fillColor);
    o.borders = a.named<int>(QStringLiteral("borders"), o.borders, &ReportXmlNames::borders);
    o.lineWidth = a.number(QStringLiteral("lineWidth"), o.lineWidth, 0, 50);
    o.keepAspectRatio = a.flag(QStringLiteral("keepAspectRatio"), o.keepAspectRatio);
    o.symbology = a.named<ReportObject::Symbology>(QStringLiteral("symbology"), o.symbology,
                                                   &ReportXmlNames::symbology);
    // Only charts read the data-set attributes, and all three names are required. maxSlices is
    // limited to 1..100 and truncated, like columns.
    if (o.kind == ReportObject::Kind::Chart) {
        o.dataSet = a.text(QStringLiteral("dataSet"));
        o.labelField = a.text(QStringLiteral("labelField"));
        o.valueField = a.text(QStringLiteral("valueField"));
        o.maxSlices = static_cast<int>(a.number(QStringLiteral("maxSlices"), o.maxSlices, 1, 100));
        if (o.dataSet.isEmpty() || o.labelField.isEmpty() || o.valueField.isEmpty())
            a.fault(QStringLiteral("图表需要 dataSet、labelField 和 valueField"));
    }
    // All attribute faults are reported before the element's text is read.
    if (!a.faultText().isEmpty())
        return fail(xml, a.faultText());
    // Fails on any child element. Reading the text also moves the reader past the element's end,
    // which the loop in readBand() relies on.
    const QString content = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError())
        return fail(xml, xml.errorString());
    // For a picture, the element's text is base64 image data and the file expression comes from
    // the source attribute. Every other kind keeps the text content as it is, untrimmed.
    if (o.kind == ReportObject::Kind::Picture) {
        o.text = a.text(QStringLiteral("source"));
        const QByteArray base64 = content.trimmed().toLatin1();
        if (!base64.isEmpty()) {
            // Any invalid base64 character aborts decoding instead of being skipped.
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(xml, QStringLiteral("图片数据无效"));
            o.image = *decoded;
        }
    } else {
        o.text = content;
    }
    return true;
}

// Always returns false. The line number is where the reader stands, which for attribute faults is
// the element that holds them.
bool ReportTemplateReader::fail(const QXmlStreamReader& xml, const QString& text) {
    m_error = QStringLiteral("报表模板“%1”无法读取：第 %2 行：%3。")
                  .arg(m_shownName)
                  .arg(xml.lineNumber())
                  .arg(text);
    return false;
}
