/*
 * Turns a band's design objects into drawable primitives, for showing the template without data.
 * Text is laid out as written, within the object's padding, and cut to the lines that fit its
 * height. Barcodes show their text only when it is a valid constant; otherwise a fixed literal
 * string is used. Line, rectangle and picture objects carry over their geometry, colours and
 * pictures.
 */
#include "report/ReportDesignSketch.h"

#include "report/ReportText.h"
#include "report/ReportTextMetrics.h"

#include <cmath>

PreparedReport::Page ReportDesignSketch::band(const ReportBand& band) {
    PreparedReport::Page page;
    // One primitive per object, in the same order, so primitive i belongs to object i.
    page.reserve(band.objects.size());
    for (const ReportObject& o : band.objects)
        page.append(object(o));
    return page;
}

ReportPrimitive ReportDesignSketch::object(const ReportObject& o) {
    ReportPrimitive p;
    p.rect = o.rect;
    p.textColor = o.textColor;
    p.fillColor = o.fillColor;
    p.lineWidth = o.lineWidth;
    if (o.kind == ReportObject::Kind::Text) {
        p.kind = ReportPrimitive::Kind::Text;
        p.font = o.font;
        p.alignment = static_cast<int>(o.alignment);
        p.borders = o.borders;
        const ReportTextMetrics metrics(o.font);
        p.lines =
            metrics.lines(o.text, o.rect.width() - 2 * ReportTextMetrics::HorizontalPadding, o.wordWrap);
        // With height 10, padding 1 and line height 4, (8 + 0.001) / 4 floors to 2 lines. The
        // 0.001 keeps an exact fit from losing a line to rounding, and at least one line is always
        // kept.
        const int fit = std::max(1, static_cast<int>(std::floor(
                                        (o.rect.height() - 2 * ReportTextMetrics::VerticalPadding + 0.001) /
                                        metrics.lineHeight())));
        if (p.lines.size() > fit)
            p.lines = p.lines.mid(0, fit);
    } else if (o.kind == ReportObject::Kind::Line) {
        p.kind = ReportPrimitive::Kind::Line;
    } else if (o.kind == ReportObject::Kind::Rectangle) {
        p.kind = ReportPrimitive::Kind::Rectangle;
    } else if (o.kind == ReportObject::Kind::Picture) {
        p.kind = ReportPrimitive::Kind::Picture;
        p.image = o.image;
        p.keepAspectRatio = o.keepAspectRatio;
    } else if (o.kind == ReportObject::Kind::Barcode) {
        p.kind = ReportPrimitive::Kind::Barcode;
        p.symbology = static_cast<int>(o.symbology);
        const ReportText text(o.text);
        // Text that parses as a constant is encoded as written; invalid, non-constant or empty
        // text uses the fixed string.
        p.source = text.isValid() && text.isConstant() && !o.text.isEmpty()
                       ? o.text
                       : QStringLiteral("SB0000-0000001");
    }
    return p;
}
