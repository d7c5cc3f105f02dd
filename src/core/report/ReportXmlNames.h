#pragma once

#include "report/ReportBand.h"
#include "report/ReportObject.h"

#include <QString>

#include <optional>

// The names the template file gives to band types, object kinds, symbologies, alignments and borders,
// shared by its reader and writer.
namespace ReportXmlNames {
QString bandType(ReportBand::Type type);
std::optional<ReportBand::Type> bandType(const QString& name);
QString objectKind(ReportObject::Kind kind);
std::optional<ReportObject::Kind> objectKind(const QString& name);
QString symbology(ReportObject::Symbology symbology);
std::optional<ReportObject::Symbology> symbology(const QString& name);
// "left", "center", "right", "justify"; "top", "center", "bottom".
QString horizontal(Qt::Alignment alignment);
QString vertical(Qt::Alignment alignment);
std::optional<Qt::Alignment> horizontal(const QString& name);
std::optional<Qt::Alignment> vertical(const QString& name);
// Letters of the framed sides: "l", "t", "r", "b" in that order ("ltrb" for all).
QString borders(int sides);
std::optional<int> borders(const QString& letters);
} // namespace ReportXmlNames
