#pragma once

#include "report/ReportValueFormat.h"

#include <QString>
#include <QVariant>

// What an expression reads while a report is prepared: the fields of the current rows of the bound
// datasets, the report's variables (Page, TotalPages, Line, Date and the values the program sets), the
// running values of aggregates and the display formats. An unknown name reads as null.
class ReportValues {
public:
    virtual ~ReportValues() = default;
    virtual QVariant field(const QString& dataSet, const QString& field) const = 0;
    virtual QVariant variable(const QString& name) const = 0;
    virtual QVariant aggregate(int id) const = 0;
    virtual const ReportValueFormat& formats() const = 0;
};
