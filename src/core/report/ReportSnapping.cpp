/*
 * Computes snapped moves for the designer, one axis at a time. On each axis it first tries to
 * align one of three lines of the dragged rectangle (left, centre or right; top, centre or bottom)
 * with the same lines of the other objects. Only when nothing lies within the tolerance does it
 * fall back to the grid. The result reports the line met, so the designer can draw a guide.
 */
#include "report/ReportSnapping.h"

#include <cmath>

namespace ReportSnapping {

namespace {

// The lines an object offers to meet along one axis: both edges and the centre.
QList<double> linesOf(const QList<QRectF>& rects, Qt::Orientation orientation) {
    QList<double> lines;
    for (const QRectF& r : rects) {
        if (orientation == Qt::Horizontal)
            lines << r.left() << r.center().x() << r.right();
        else
            lines << r.top() << r.center().y() << r.bottom();
    }
    return lines;
}

// The shift that brings one of `edges` onto the nearest of `lines` within `tolerance`, and the line.
std::optional<std::pair<double, double>> nearest(const QList<double>& edges, const QList<double>& lines,
                                                 double tolerance) {
    std::optional<std::pair<double, double>> best;
    for (double edge : edges) {
        for (double line : lines) {
            const double shift = line - edge;
            if (std::abs(shift) <= tolerance && (!best || std::abs(shift) < std::abs(best->first)))
                best = std::make_pair(shift, line);
        }
    }
    return best;
}

} // namespace

double toGrid(double value, double grid) {
    if (grid <= 0)
        return value;
    // For example, 7.4 on a grid of 5 gives 5. Halves round away from zero, so 7.5 gives 10.
    return std::round(value / grid) * grid;
}

Result move(const QRectF& moving, const QPointF& delta, const QList<QRectF>& others, double grid,
            double tolerance) {
    const QRectF moved = moving.translated(delta);
    Result result;
    result.delta = delta;
    if (const auto x = nearest({moved.left(), moved.center().x(), moved.right()},
                               linesOf(others, Qt::Horizontal), tolerance)) {
        result.delta.rx() += x->first;
        result.guideX = x->second;
    } else {
        // The grid fallback snaps the left edge only and replaces the whole x move. For example, a
        // rectangle with left 3 moved by 6.2 on a grid of 5 lands at 10, so delta x becomes 7.
        result.delta.setX(toGrid(moved.left(), grid) - moving.left());
    }
    if (const auto y = nearest({moved.top(), moved.center().y(), moved.bottom()},
                               linesOf(others, Qt::Vertical), tolerance)) {
        result.delta.ry() += y->first;
        result.guideY = y->second;
    } else {
        result.delta.setY(toGrid(moved.top(), grid) - moving.top());
    }
    return result;
}

Result point(const QPointF& point, const QList<QRectF>& others, double grid, double tolerance) {
    Result result;
    QPointF snapped = point;
    // A point offers a single coordinate on each axis, matched against the others' edges and
    // centres.
    if (const auto x = nearest({point.x()}, linesOf(others, Qt::Horizontal), tolerance)) {
        snapped.rx() += x->first;
        result.guideX = x->second;
    } else {
        snapped.setX(toGrid(point.x(), grid));
    }
    if (const auto y = nearest({point.y()}, linesOf(others, Qt::Vertical), tolerance)) {
        snapped.ry() += y->first;
        result.guideY = y->second;
    } else {
        snapped.setY(toGrid(point.y(), grid));
    }
    // The delta comes from the snapped point, so callers add it to the raw point.
    result.delta = snapped - point;
    return result;
}

} // namespace ReportSnapping
