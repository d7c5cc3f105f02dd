#pragma once

#include "report/ReportFont.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

// One object of a band, placed in millimetres from the band's top left corner.
//
// Text: `text` is literal text with expressions in square brackets ("编号：[frxMain."F_code"]"); a
// named text object the program fills replaces `text` entirely. Line: from the rectangle's top left
// to its bottom right corner (a horizontal line has height 0). Rectangle: a frame, filled when a fill
// colour is set. Picture: the static image in `image`, or the file an expression in `text` names (an
// item's picture). Barcode: the value of `text` encoded as a QR code or Code 128. Chart: a pie of the
// rows of `dataSet`, one slice a row, labelled by the field `labelField` and sized by `valueField`; with
// more rows than `maxSlices` the largest and one slice "其他"; `text` is its title.
struct ReportObject {
    enum class Kind { Text, Line, Rectangle, Picture, Barcode, Chart };
    enum class Symbology { Code128, QrCode };
    // Sides of a text's frame.
    enum Border { NoBorder = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, AllBorders = 15 };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;

    QString text;
    // "A" quantities, "B" money, "C" unit prices (the program's number formats), "D" a date shown
    // empty when it stands for no date, or a number pattern ("0.00"); empty prints values as they are.
    QString format;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    // The object grows downwards to hold all its text; objects of the band below it move down with it.
    bool canGrow = false;
    ReportFont font;
    QColor textColor = Qt::black;
    QColor fillColor; // invalid: not filled
    int borders = NoBorder;
    double lineWidth = 0.2; // millimetres, for lines, frames and borders

    QByteArray image; // PNG of a static picture
    bool keepAspectRatio = true;

    Symbology symbology = Symbology::Code128;

    QString dataSet;
    QString labelField;
    QString valueField;
    int maxSlices = 15;

    bool operator==(const ReportObject&) const = default;
};
