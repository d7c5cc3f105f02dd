#pragma once

#include "report/ReportBand.h"

#include <QColor>
#include <QString>

// How the designer names and colours the kinds of band.
namespace ReportBandCaption {
QString of(ReportBand::Type type);
// The kinds in the order they print, for menus.
const QList<ReportBand::Type>& types();
// The colour of a band's title strip.
QColor colour(ReportBand::Type type);
} // namespace ReportBandCaption
