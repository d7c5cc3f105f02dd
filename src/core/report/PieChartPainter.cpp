/*
 * Draws a titled pie chart with a legend into a given rectangle using only QPainter calls, so any
 * paint device gets the same layout. paint() takes the title strip off the top and sums the
 * positive values. It shrinks the legend font when its rows would overflow, then gives the legend
 * up to half the width on the right and fits the pie into the rest.
 */
#include "report/PieChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the font's own unit: a pixel-sized font is scaled in pixels, any other in points, never
// below 1.
QFont scaled(const QFont& font, double factor) {
    QFont f = font;
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * factor))));
    else
        f.setPointSizeF(std::max(1.0, f.pointSizeF() * factor));
    return f;
}

// Whole values print without decimals, others with two: 3.0 gives "3", 2.5 gives "2.50".
QString valueText(double value) {
    if (std::abs(value - std::round(value)) < 1e-9)
        return QString::number(qint64(std::llround(value)));
    return QString::number(value, 'f', 2);
}

} // namespace

QColor PieChartPainter::colour(int slice) {
    static const QColor colours[] = {
        QColor(0x41, 0x72, 0xc4), QColor(0xed, 0x7d, 0x31), QColor(0xa5, 0xa5, 0xa5),
        QColor(0xff, 0xc0, 0x00), QColor(0x5b, 0x9b, 0xd5), QColor(0x70, 0xad, 0x47),
        QColor(0x26, 0x44, 0x78), QColor(0x9e, 0x48, 0x0e), QColor(0x63, 0x63, 0x63),
        QColor(0x99, 0x73, 0x00), QColor(0x25, 0x5e, 0x91), QColor(0x43, 0x68, 0x2b),
        QColor(0x8e, 0x7c, 0xc3), QColor(0xd9, 0x5f, 0x5f), QColor(0x3a, 0xaf, 0xa9),
        QColor(0xc9, 0xa0, 0xdc),
    };
    constexpr int count = int(std::size(colours));
    // The double modulo maps negative indexes too: -1 gives the last colour.
    return colours[((slice % count) + count) % count];
}

QString PieChartPainter::legendText(const PieSlices::Slice& slice, double total) {
    // Negative values count as a 0 share, and with no positive total every share is 0.
    const double share = total > 0 ? std::max(0.0, slice.value) / total * 100 : 0;
    return QStringLiteral("%1  %2（%3%）")
        .arg(slice.label, valueText(slice.value), QString::number(share, 'f', 1));
}

void PieChartPainter::paint(QPainter& painter, const QRectF& area, const QList<PieSlices::Slice>& slices,
                            const QFont& font, const QString& title) {
    painter.save();
    QRectF r = area;
    if (!title.isEmpty()) {
        QFont titleFont = scaled(font, 1.25);
        titleFont.setBold(true);
        const QFontMetricsF metrics(titleFont, painter.device());
        const QRectF titleRect(r.left(), r.top(), r.width(), metrics.height() * 1.6);
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(titleRect, Qt::AlignCenter, metrics.elidedText(title, Qt::ElideRight, r.width()));
        r.setTop(titleRect.bottom());
    }
    double total = 0;
    for (const PieSlices::Slice& s : slices)
        total += std::max(0.0, s.value);
    // Only positive values are drawn, so with none, or with no room left under the title, the
    // title is all that appears.
    if (total <= 0 || r.height() <= 0 || r.width() <= 0) {
        painter.restore();
        return;
    }

    // The legend beside the pie, its font made smaller when its rows would not fit.
    QFont legendFont = font;
    QFontMetricsF metrics(legendFont, painter.device());
    const double rowsNeeded = metrics.height() * 1.4 * slices.size();
    if (rowsNeeded > r.height()) {
        legendFont = scaled(font, r.height() / rowsNeeded);
        metrics = QFontMetricsF(legendFont, painter.device());
    }
    const double row = metrics.height() * 1.4;
    const double swatch = metrics.height() * 0.8;
    QStringList entries;
    double widest = 0;
    for (const PieSlices::Slice& s : slices) {
        entries << legendText(s, total);
        widest = std::max(widest, metrics.horizontalAdvance(entries.last()));
    }
    const double gap = metrics.height();
    const double legendWidth = std::min(r.width() * 0.5, swatch + gap / 2 + widest);
    const QRectF pieArea(r.left(), r.top(), r.width() - legendWidth - gap, r.height());
    const double diameter = std::min(pieArea.width(), pieArea.height()) * 0.9;

    if (diameter > 0) {
        const QRectF pie(pieArea.center().x() - diameter / 2, pieArea.center().y() - diameter / 2, diameter,
                         diameter);
        painter.setPen(QPen(Qt::white, std::max(0.5, diameter / 300)));
        // Qt angles run counterclockwise from three o'clock, so 90 is twelve o'clock and the
        // negative sweep turns clockwise.
        double start = 90;
        for (int i = 0; i < slices.size(); ++i) {
            const double sweep = std::max(0.0, slices.at(i).value) / total * 360;
            // A skipped slice keeps its index, so each legend swatch still shows its slice's
            // colour.
            if (sweep <= 0)
                continue;
            QPainterPath path(pie.center());
            path.arcTo(pie, start, -sweep);
            path.closeSubpath();
            painter.setBrush(colour(i));
            painter.drawPath(path);
            start -= sweep;
        }
    }

    painter.setFont(legendFont);
    // The legend rows are centred vertically on the area below the title, with each swatch centred
    // in its row.
    double y = r.center().y() - row * slices.size() / 2;
    const double x = r.right() - legendWidth;
    for (int i = 0; i < slices.size(); ++i, y += row) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour(i));
        painter.drawRect(QRectF(x, y + (row - swatch) / 2, swatch, swatch));
        painter.setPen(Qt::black);
        const QRectF text(x + swatch + gap / 2, y, legendWidth - swatch - gap / 2, row);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(entries.at(i), Qt::ElideRight, text.width()));
    }
    painter.restore();
}
