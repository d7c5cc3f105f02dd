#pragma once

#include "app/RightCode.h"
#include "db/SqlStatement.h"
#include "report/ReportDataBinding.h"

#include <QList>
#include <QString>

class ReportJob;

// The nine reports of the equipment list (设备档案列表 … 设备入库单), in the order the report manager
// lists them, and the datasets they print: "frxMain" the listed items ordered by number (only the
// current item for a template that prints the current item only), "frxDetail1" … "frxDetail6" each
// item's accessories, pictures, documents, changes, maintenance and repairs, and for the department
// and type reports "frxDM" the listed items ordered by department or type.
class EquipmentReports {
public:
    struct Report {
        QString name;
        QString caption;
        RightCode right;
    };

    static const QList<Report>& reports();
    // The report with that template name or caption; nullptr when none.
    static const Report* find(const QString& nameOrCaption);

    // The report's datasets: `list` is the list's statement without its order, `currentItem` the key of
    // the list's current item, which alone is printed when `currentItemOnly`.
    static QList<ReportDataBinding> bindings(const Report& report, const SqlStatement& list,
                                             qint64 currentItem, bool currentItemOnly);
    // Binds the report's datasets to the job, as its template asks.
    static void bind(ReportJob& job, const Report& report, const SqlStatement& list, qint64 currentItem);
};
