#pragma once

#include <QString>

// The font of a text object. The family names a font with CJK glyphs; the painter falls back to
// Noto Sans CJK SC and other families with the glyphs when it is not installed.
struct ReportFont {
    QString family = defaultFamily();
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static QString defaultFamily() { return QStringLiteral("Noto Sans CJK SC"); }
    bool operator==(const ReportFont&) const = default;
};
