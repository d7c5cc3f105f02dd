/*
 * Paints the primitives of one prepared page onto any QPainter. The painter is scaled so that
 * drawing calls work in report units, ReportTextMetrics::UnitsPerMm to a millimetre, and each
 * primitive's millimetre rectangle goes through units() before it is drawn. Text is placed line by
 * line from ReportTextMetrics rather than by QPainter's own layout, so positions follow those
 * metrics. Texts, pictures, barcodes and charts have their own helpers, while lines and frames are
 * drawn inline in paint(). The painter's state is saved and restored around the page, so callers
 * keep their own transform and hints.
 */
#include "report/ReportPagePainter.h"

#include "report/BarcodeSymbol.h"
#include "report/PieChartPainter.h"
#include "report/ReportObject.h"
#include "report/ReportTextMetrics.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// Report units per millimetre. Every rectangle below is multiplied by it, and paint() scales the
// painter by dotsPerMm / U, so the two cancel out to device units.
constexpr double U = ReportTextMetrics::UnitsPerMm;

// Position and size are both multiplied by U. For example, a rectangle at x 2 mm that is 5 mm wide
// becomes x 2U, 5U wide.
QRectF units(const QRectF& mm) {
    return QRectF(mm.x() * U, mm.y() * U, mm.width() * U, mm.height() * U);
}

// Widths below 0.05 mm are raised to 0.05 mm, so a lineWidth of 0 still gets a scaled width.
// Square caps and mitre joins make the sides of a frame meet flush at the corners.
QPen pen(const QColor& colour, double widthMm) {
    QPen p(colour, qMax(0.05, widthMm) * U);
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// Draws only the sides whose bits are set in the Border mask. Borders are always black at the
// primitive's lineWidth; textColor is not used for them.
void paintBorders(QPainter& painter, const ReportPrimitive& p, const QRectF& r) {
    // With no bits set, the pen is left untouched and nothing is drawn.
    if (p.borders == 0)
        return;
    painter.setPen(pen(Qt::black, p.lineWidth));
    if (p.borders & ReportObject::Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (p.borders & ReportObject::Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (p.borders & ReportObject::Right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (p.borders & ReportObject::Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// The metrics of a font, made once per font: a page holds few fonts and many texts.
const ReportTextMetrics& metricsOf(const ReportFont& font) {
    // The cache is per thread and is never emptied. The shared_ptr keeps each metrics object at a
    // fixed address while the hash grows, so the returned reference stays valid.
    thread_local QHash<QString, std::shared_ptr<ReportTextMetrics>> cache;
    // The key joins family, size and the three style flags, so fonts that differ in any of these
    // get separate metrics.
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(font.family)
                            .arg(font.size)
                            .arg(font.bold)
                            .arg(font.italic)
                            .arg(font.underline);
    // For a new key, operator[] inserts an empty pointer, which the next lines fill.
    std::shared_ptr<ReportTextMetrics>& metrics = cache[key];
    if (!metrics)
        metrics = std::make_shared<ReportTextMetrics>(font);
    return *metrics;
}

// Draws the fill, then the lines of text, then the borders, so the borders stay on top of both.
void paintText(QPainter& painter, const ReportPrimitive& p, int pageCount) {
    const QRectF r = units(p.rect);
    if (p.fillColor.isValid())
        painter.fillRect(r, p.fillColor);
    const ReportTextMetrics& metrics = metricsOf(p.font);
    // Every line takes the same height, so the block's height is that height times the line count.
    // The lines were broken when the page was prepared, so no wrapping happens here.
    const double lineHeight = metrics.lineHeight() * U;
    const double padX = ReportTextMetrics::HorizontalPadding * U;
    const double padY = ReportTextMetrics::VerticalPadding * U;
    const double textHeight = lineHeight * p.lines.size();
    // The default is top alignment, inset by the vertical padding. Bottom alignment also keeps the
    // padding, while vertical centring ignores it and centres the whole block in the rectangle.
    double top = r.top() + padY;
    // For example, a rectangle 100 units high holding three lines of 20 units gives textHeight 60.
    // Bottom alignment then starts at bottom - padY - 60, and centring starts at top + 20.
    if (p.alignment & Qt::AlignBottom)
        top = r.bottom() - padY - textHeight;
    else if (p.alignment & Qt::AlignVCenter)
        top = r.top() + (r.height() - textHeight) / 2;
    painter.setFont(metrics.font());
    painter.setPen(p.textColor);
    // The page count is known only after layout, so the mark is replaced here at paint time. The
    // replacement happens before the line is measured, so alignment uses the real width.
    const QString count = QString::number(pageCount);
    for (qsizetype i = 0; i < p.lines.size(); ++i) {
        QString line = p.lines.at(i);
        line.replace(ReportPrimitive::pageCountMark(), count);
        const double width = metrics.width(line) * U;
        // Horizontal placement is worked out per line. Left and right alignment keep the
        // horizontal padding; centring ignores it, as in the vertical case.
        double x = r.left() + padX;
        if (p.alignment & Qt::AlignRight)
            x = r.right() - padX - width;
        else if (p.alignment & Qt::AlignHCenter)
            x = r.left() + (r.width() - width) / 2;
        // drawText takes a baseline, so the font's ascent is added to the line's top.
        painter.drawText(QPointF(x, top + i * lineHeight + metrics.ascent() * U), line);
    }
    paintBorders(painter, p, r);
}

// Embedded bytes win over the file path. If neither yields a loadable image, nothing is drawn, not
// even a placeholder.
void paintPicture(QPainter& painter, const ReportPrimitive& p) {
    QImage image;
    if (!p.image.isEmpty())
        image.loadFromData(p.image);
    else if (!p.source.isEmpty())
        image.load(p.source);
    if (image.isNull())
        return;
    QRectF r = units(p.rect);
    // With the aspect ratio kept, the image is scaled to fit inside the rectangle and centred. For
    // example, a 200×100 image in a 60×60 box becomes 60×30, placed 15 units down. Otherwise it is
    // stretched to fill the rectangle.
    if (p.keepAspectRatio) {
        const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        r = QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(),
                   size.height());
    }
    painter.drawImage(r, image);
}

// Pairs labels with values by index. If the lists differ in length, the extra entries of the
// longer one are dropped. The chart's title travels in source.
void paintChart(QPainter& painter, const ReportPrimitive& p) {
    QList<PieSlices::Slice> slices;
    for (qsizetype i = 0; i < p.lines.size() && i < p.values.size(); ++i)
        slices.append({p.lines.at(i), p.values.at(i)});
    PieChartPainter::paint(painter, units(p.rect), slices, ReportTextMetrics::paintFont(p.font), p.source);
}

// The primitive stores the symbology as an int, so it is compared to the enum's value. Any value
// other than QrCode is encoded as Code 128.
void paintBarcode(QPainter& painter, const ReportPrimitive& p) {
    const bool qr = p.symbology == static_cast<int>(ReportObject::Symbology::QrCode);
    const BarcodeSymbol symbol(qr ? BarcodeSymbol::Type::QrCode : BarcodeSymbol::Type::Code128, p.source);
    // Data the symbology cannot encode, or a symbol with no extent, draws nothing. The empty check
    // also keeps the divisions below from dividing by zero.
    if (!symbol.isValid() || symbol.size().isEmpty())
        return;
    const QRectF r = units(p.rect);
    // Module coordinates are in the symbol's own units. sx and sy stretch them to the rectangle,
    // so a Code 128 fills the whole box even if its proportions change.
    double sx = r.width() / symbol.size().width();
    double sy = r.height() / symbol.size().height();
    QPointF origin = r.topLeft();
    // A QR code keeps square modules: both axes take the smaller scale and the symbol is centred.
    // For example, a 25-unit symbol in a 100×50 box scales by 2 and sits 25 units in from the
    // left.
    if (qr) {
        sx = sy = qMin(sx, sy);
        origin += QPointF((r.width() - symbol.size().width() * sx) / 2,
                          (r.height() - symbol.size().height() * sy) / 2);
    }
    // Modules are filled in the text colour with no stroke, so each one covers exactly its scaled
    // rectangle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.textColor);
    for (const QRectF& m : symbol.modules())
        painter.drawRect(
            QRectF(origin.x() + m.x() * sx, origin.y() + m.y() * sy, m.width() * sx, m.height() * sy));
    // Resets the brush so it does not carry over into later drawing on the same painter.
    painter.setBrush(Qt::NoBrush);
}

} // namespace

void ReportPagePainter::paint(QPainter& painter, const PreparedReport::Page& page, int pageCount,
                              double dotsPerMm) {
    painter.save();
    // After this scale, coordinates from units() land at dotsPerMm device units per millimetre.
    // When dotsPerMm equals U, as the PDF writer passes, the scale is 1.
    painter.scale(dotsPerMm / U, dotsPerMm / U);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Primitives are painted in list order, so a later one covers an earlier one where they
    // overlap.
    for (const ReportPrimitive& p : page) {
        switch (p.kind) {
        case ReportPrimitive::Kind::Text:
            paintText(painter, p, pageCount);
            break;
        case ReportPrimitive::Kind::Line:
            // A line runs from the rectangle's top left to its bottom right, in textColor. A zero
            // height gives a horizontal line and a zero width a vertical one.
            painter.setPen(pen(p.textColor, p.lineWidth));
            painter.drawLine(units(p.rect).topLeft(), units(p.rect).bottomRight());
            break;
        case ReportPrimitive::Kind::Rectangle:
            // The fill goes first and the frame is drawn over it in textColor. NoBrush stops
            // drawRect from filling again with a brush left from earlier drawing.
            if (p.fillColor.isValid())
                painter.fillRect(units(p.rect), p.fillColor);
            painter.setPen(pen(p.textColor, p.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(units(p.rect));
            break;
        case ReportPrimitive::Kind::Picture:
            paintPicture(painter, p);
            break;
        case ReportPrimitive::Kind::Barcode:
            paintBarcode(painter, p);
            break;
        case ReportPrimitive::Kind::Chart:
            paintChart(painter, p);
            break;
        }
    }
    // Gives back the caller's transform, pen, brush, font and render hints.
    painter.restore();
}
