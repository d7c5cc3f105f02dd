#pragma once

#include "report/ReportFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

// Text measured at one fixed resolution (600 units an inch, fonts sized in pixels of it), never on the
// output device, so that line breaks and the height of growing texts, and with them the pages, are
// the same on screen, on any printer and in PDF.
class ReportTextMetrics {
public:
    static constexpr double Resolution = 600; // units per inch
    static constexpr double UnitsPerMm = Resolution / 25.4;
    // Space between a text and the edges of its object, in millimetres.
    static constexpr double HorizontalPadding = 0.5;
    static constexpr double VerticalPadding = 0.3;

    explicit ReportTextMetrics(const ReportFont& font);

    // The font to paint with in a painter whose units are those of the resolution.
    static QFont paintFont(const ReportFont& font);

    const QFont& font() const { return m_font; }
    double lineHeight() const;               // millimetres
    double ascent() const;                   // millimetres
    double width(const QString& text) const; // millimetres
    // The text in lines for a width in millimetres: broken at words (anywhere in CJK text) and at line
    // breaks when wrapping, otherwise one line cut to fit with "…".
    QStringList lines(const QString& text, double width, bool wrap) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
};
