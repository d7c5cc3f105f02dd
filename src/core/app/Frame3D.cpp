/*
 * Draws a one-pixel bevel: top and left edges in one colour, bottom and right in the other, with
 * style choosing which is white.
 */
#include "app/Frame3D.h"

#include <QPainter>

void Frame3D::draw(QPainter& painter, int left, int top, int style, int height, int width) {
    const QColor white(255, 255, 255);
    const QColor grey(128, 128, 128);
    const QColor light = style == 1 ? white : grey;
    const QColor dark = style == 1 ? grey : white;
    // The last pixel inside the box: left 0 with width 10 gives right 9.
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    // Saved and restored so the pen change does not leak to the caller's later drawing.
    painter.save();
    painter.setPen(QPen(light, 1));
    painter.drawLine(right, top, left, top);
    painter.drawLine(left, top, left, bottom);
    painter.setPen(QPen(dark, 1));
    painter.drawLine(left, bottom, right, bottom);
    painter.drawLine(right, bottom, right, top);
    painter.restore();
}
