#pragma once

#include "report/ReportFont.h"

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QRectF>
#include <QStringList>

// One thing drawn on a prepared page, in millimetres from the paper's top left corner: a text already
// broken into lines, a line, a frame, a picture, a barcode or a pie chart. Screen, printer, PDF and PNG all
// paint these, so what prints is what the preview shows.
struct ReportPrimitive {
    enum class Kind : quint8 { Text, Line, Rectangle, Picture, Barcode, Chart };

    Kind kind = Kind::Text;
    QRectF rect;
    QStringList lines;    // a text's lines; a chart's slice labels
    QList<double> values; // a chart's slice values
    ReportFont font;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor textColor = Qt::black;
    QColor fillColor;
    int borders = 0;
    double lineWidth = 0.2;
    QByteArray image;  // a picture's image file contents
    QString source;    // a picture's file, a barcode's data, a chart's title
    int symbology = 0; // ReportObject::Symbology
    bool keepAspectRatio = true;

    // Where a text holds the report's page count, which is known only once every page is laid out.
    static QChar pageCountMark() { return QChar(0xE000); }
};

QDataStream& operator<<(QDataStream& out, const ReportPrimitive& p);
QDataStream& operator>>(QDataStream& in, ReportPrimitive& p);
