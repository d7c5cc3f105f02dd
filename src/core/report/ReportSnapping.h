#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// Where objects land when they are dragged in the designer: edges close to an edge or the centre of
// another object meet it, otherwise positions fall on the grid. Millimetres throughout.
namespace ReportSnapping {

struct Result {
    QPointF delta;                // the move, snapped
    std::optional<double> guideX; // the edge or centre met, to draw as a guide line
    std::optional<double> guideY;
};

// The value on the grid nearest to `value`; a grid of 0 leaves it as it is.
double toGrid(double value, double grid);

// Snaps the move of `moving` (the bounding rectangle of what is dragged) by `delta`: each axis meets
// the nearest edge or centre of `others` within `tolerance`, else its leading edge falls on the grid.
Result move(const QRectF& moving, const QPointF& delta, const QList<QRectF>& others, double grid,
            double tolerance);

// Snaps a dragged corner or edge at `point` in the same way; `delta` is the shift that snaps it.
Result point(const QPointF& point, const QList<QRectF>& others, double grid, double tolerance);

} // namespace ReportSnapping
