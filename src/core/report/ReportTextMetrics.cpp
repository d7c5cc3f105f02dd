/*
 * Measures and breaks report text in one fixed unit system. An off-screen 1×1 image set to the
 * class resolution is the device that fonts are measured on. paintFont turns a ReportFont into a
 * pixel-sized QFont with Chinese fallback families, and the constructor builds its metrics from
 * that font on that image. Measures are taken in device units and divided by UnitsPerMm to give
 * millimetres.
 */
#include "report/ReportTextMetrics.h"

#include <QImage>
#include <QTextLayout>

namespace {

// An image at the layout's resolution: text is measured on it, never on the output device.
const QPaintDevice* measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 600 units an inch divided by 0.0254 metres an inch gives 23622 dots a metre.
        const int dotsPerMetre = qRound(ReportTextMetrics::Resolution / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

} // namespace

QFont ReportTextMetrics::paintFont(const ReportFont& f) {
    QFont font;
    // The template's family comes first. The fallbacks follow unless one is already present in any
    // letter case, so glyphs that family lacks can come from one of them.
    QStringList families{f.family};
    for (const QString& fallback : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                                    QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")}) {
        if (!families.contains(fallback, Qt::CaseInsensitive))
            families << fallback;
    }
    font.setFamilies(families);
    // Points become pixels at 600 an inch: a 9 pt font is 75 pixels, and the size is never less
    // than 1.
    font.setPixelSize(qMax(1, qRound(f.size * Resolution / 72.0)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping, text copied from a PDF reads as printed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

ReportTextMetrics::ReportTextMetrics(const ReportFont& font)
    : m_font(paintFont(font)), m_metrics(m_font, measuringDevice()) {}

double ReportTextMetrics::lineHeight() const {
    return m_metrics.height() / UnitsPerMm;
}

double ReportTextMetrics::ascent() const {
    return m_metrics.ascent() / UnitsPerMm;
}

double ReportTextMetrics::width(const QString& text) const {
    return m_metrics.horizontalAdvance(text) / UnitsPerMm;
}

QStringList ReportTextMetrics::lines(const QString& text, double width, bool wrap) const {
    // A negative width counts as zero.
    const double units = qMax(0.0, width * UnitsPerMm);
    // Without wrapping, line breaks and tabs become spaces, and the single line is cut at the
    // right with an ellipsis only if it is too wide.
    if (!wrap) {
        QString line = text;
        for (QChar& c : line) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        }
        if (m_metrics.horizontalAdvance(line) > units)
            line = m_metrics.elidedText(line, Qt::ElideRight, units);
        return {line};
    }
    QStringList out;
    const QStringList paragraphs = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Empty paragraphs stay as empty lines, and paragraphs that fit are kept whole without a
        // layout.
        if (paragraph.isEmpty() || m_metrics.horizontalAdvance(paragraph) <= units) {
            out << paragraph;
            continue;
        }
        // QTextLayout takes a non-const device, hence the cast; the shared image is only measured
        // on.
        QTextLayout layout(paragraph, m_font, const_cast<QPaintDevice*>(measuringDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(units);
            // Spaces at both ends of each line are trimmed, so a break at a space leaves it on
            // neither line.
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return out;
}
