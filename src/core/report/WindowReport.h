#pragma once

#include "db/SqlStatement.h"
#include "report/ReportDataBinding.h"

#include <QList>
#include <QString>

class ReportJob;

// A report a list window prints through its catalogue template (the event managers, the statistics
// windows): "frxDM" the rows of the window's list, read through the list's own statement so that every
// listed row prints, not only those on screen; for a report of records with their parts "frxDD" the
// parts of each record (by its group number F_mainID); and, where the report shows it, "MemoDate" the
// date range the list was chosen by.
struct WindowReport {
    QString caption;      // of the print and design menu items
    QString templateName; // the catalogue's name ("frSetWXman")
    bool withParts = false;
    bool showsDateRange = false;

    // Binds the datasets: `list` the window's statement in its order, `partsStatement` the parts of one
    // record with its F_mainID as the last parameter; fills MemoDate with `dateRange` when the report
    // shows it (a template without the text object prints without it).
    void bind(ReportJob& job, const SqlStatement& list, const QString& partsStatement,
              const QString& dateRange) const;
    // The datasets alone, as the designer binds them too.
    QList<ReportDataBinding> bindings(const SqlStatement& list, const QString& partsStatement) const;
};
