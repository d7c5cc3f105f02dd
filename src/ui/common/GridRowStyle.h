#pragma once

#include <QColor>

// The colours a window gives one grid row; an invalid colour keeps the grid's normal one.
struct GridRowStyle {
    QColor text;
    QColor background;

    // Red text on the button-face colour, as retired items and negative quantities are drawn.
    static GridRowStyle alert();
};
