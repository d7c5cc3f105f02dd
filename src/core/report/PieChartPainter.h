#pragma once

#include "report/PieSlices.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// Draws a pie chart in an area of a painter: the title above when there is one, the slices clockwise
// from twelve o'clock in the chart colours, and beside them a legend of each slice's label, value and
// share. The statistics window, the report preview, the printer and PDF all draw through it, so they
// show one picture. Nothing but the title is drawn without a positive value.
class PieChartPainter {
public:
    static void paint(QPainter& painter, const QRectF& area, const QList<PieSlices::Slice>& slices,
                      const QFont& font, const QString& title = {});
    // The colour of the slice with that index (the colours repeat after sixteen).
    static QColor colour(int slice);
    // A slice's legend entry: "label  value（share %）".
    static QString legendText(const PieSlices::Slice& slice, double total);
};
