/*
 * Turns a window's report into dataset bindings: the list as "frxDM", optionally the parts as
 * "frxDD" linked to it by F_mainID, and the date range as text.
 */
#include "report/WindowReport.h"

#include "report/ReportJob.h"

void WindowReport::bind(ReportJob& job, const SqlStatement& list, const QString& partsStatement,
                        const QString& dateRange) const {
    for (const ReportDataBinding& binding : bindings(list, partsStatement))
        job.bind(binding);
    if (showsDateRange)
        job.setText(QStringLiteral("MemoDate"), dateRange);
}

QList<ReportDataBinding> WindowReport::bindings(const SqlStatement& list,
                                                const QString& partsStatement) const {
    const QString master = QStringLiteral("frxDM");
    // The master has no parent and no link field.
    QList<ReportDataBinding> result{{master, list, {}, {}}};
    if (withParts)
        result.append({QStringLiteral("frxDD"), {partsStatement, {}}, master, QStringLiteral("F_mainID")});
    return result;
}
