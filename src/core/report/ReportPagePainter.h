#pragma once

#include "report/PreparedReport.h"

class QPainter;

// Paints a prepared page: the one painting path of the preview, the printer, PDF and PNG.
class ReportPagePainter {
public:
    // Paints the page with the paper's top left corner at the painter's origin, `dotsPerMm` painter
    // units to a millimetre; `pageCount` replaces the page-count mark in texts.
    static void paint(QPainter& painter, const PreparedReport::Page& page, int pageCount, double dotsPerMm);
};
