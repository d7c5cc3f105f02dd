/*
 * Writes a ReportPrimitive to a QDataStream and reads it back: first the kind and rectangle, then
 * only the fields that kind paints with. For each kind, both operators must list the same fields
 * in the same order. Fields a kind does not write keep whatever the object being read into already
 * held.
 */
#include "report/ReportPrimitive.h"

QDataStream& operator<<(QDataStream& out, const ReportPrimitive& p) {
    out << static_cast<quint8>(p.kind) << p.rect;
    switch (p.kind) {
    case ReportPrimitive::Kind::Text:
        // Alignment and borders are written as qint32, so they take a fixed size in the stream.
        out << p.lines << p.font.family << p.font.size << p.font.bold << p.font.italic << p.font.underline
            << static_cast<qint32>(p.alignment) << p.textColor << p.fillColor
            << static_cast<qint32>(p.borders) << p.lineWidth;
        break;
    case ReportPrimitive::Kind::Line:
    case ReportPrimitive::Kind::Rectangle:
        out << p.textColor << p.fillColor << p.lineWidth;
        break;
    case ReportPrimitive::Kind::Picture:
        out << p.image << p.source << p.keepAspectRatio;
        break;
    case ReportPrimitive::Kind::Barcode:
        out << p.source << static_cast<qint32>(p.symbology) << p.textColor;
        break;
    case ReportPrimitive::Kind::Chart:
        // A chart stores only the font's family, size and bold flag; italic and underline are not
        // kept.
        out << p.lines << p.values << p.source << p.font.family << p.font.size << p.font.bold;
        break;
    }
    return out;
}

QDataStream& operator>>(QDataStream& in, ReportPrimitive& p) {
    quint8 kind = 0;
    in >> kind >> p.rect;
    p.kind = static_cast<ReportPrimitive::Kind>(kind);
    qint32 a = 0;
    qint32 b = 0;
    // A kind byte outside the enum matches no case, so nothing beyond the kind and rectangle is
    // read.
    switch (p.kind) {
    case ReportPrimitive::Kind::Text:
        in >> p.lines >> p.font.family >> p.font.size >> p.font.bold >> p.font.italic >> p.font.underline >>
            a >> p.textColor >> p.fillColor >> b >> p.lineWidth;
        // The temporaries a and b receive the fixed-size values, which are then stored in the int
        // fields.
        p.alignment = a;
        p.borders = b;
        break;
    case ReportPrimitive::Kind::Line:
    case ReportPrimitive::Kind::Rectangle:
        in >> p.textColor >> p.fillColor >> p.lineWidth;
        break;
    case ReportPrimitive::Kind::Picture:
        in >> p.image >> p.source >> p.keepAspectRatio;
        break;
    case ReportPrimitive::Kind::Barcode:
        in >> p.source >> a >> p.textColor;
        p.symbology = a;
        break;
    case ReportPrimitive::Kind::Chart:
        in >> p.lines >> p.values >> p.source >> p.font.family >> p.font.size >> p.font.bold;
        break;
    }
    return in;
}
