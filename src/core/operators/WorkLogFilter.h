#pragma once

#include <QDate>
#include <QString>

// Which rows of the work log (LogRec) a list shows: a date range (either end open when its date is
// null), operators whose name contains a text and event types that begin with one (blank: any).
struct WorkLogFilter {
    QDate from;
    QDate to;
    QString operatorPart;
    QString typePrefix;
};
