#pragma once

#include "report/ReportBand.h"

#include <QList>
#include <QString>

// A report template: the paper, the bands in the order they are listed, and the settings the program
// reads. Measurements are in millimetres.
struct ReportTemplate {
    // The newest version of the template format this program reads: 1, and 2 which adds charts. A
    // template is written with the oldest version that holds it.
    static constexpr int FormatVersion = 2;

    QString title;
    double paperWidth = 210;
    double paperHeight = 297;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    // Whether the report prints only the current item of the list it is printed from rather than
    // every listed item (forms of one item).
    bool currentItemOnly = false;
    QList<ReportBand> bands;

    bool operator==(const ReportTemplate&) const = default;

    int requiredVersion() const {
        for (const ReportBand& b : bands) {
            for (const ReportObject& o : b.objects) {
                if (o.kind == ReportObject::Kind::Chart)
                    return 2;
            }
        }
        return 1;
    }

    double printableWidth() const { return paperWidth - leftMargin - rightMargin; }
    double printableHeight() const { return paperHeight - topMargin - bottomMargin; }

    const ReportBand* band(const QString& name) const {
        for (const ReportBand& b : bands) {
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                return &b;
        }
        return nullptr;
    }
    // The text object with the name (case ignored), or nullptr.
    ReportObject* textObject(const QString& name) {
        for (ReportBand& b : bands) {
            for (ReportObject& o : b.objects) {
                if (o.kind == ReportObject::Kind::Text && o.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &o;
            }
        }
        return nullptr;
    }
};
