/*
 * Keeps the fixed list of equipment reports and turns one of them into the datasets its template
 * prints. bindings() always adds frxMain first, then six detail datasets that each name frxMain as
 * master and F_ID as key, and for the department and type reports one more dataset, frxDM. bind()
 * hands each binding to the job, taking currentItemOnly from the job's template.
 */
#include "report/EquipmentReports.h"

#include "equipment/EquipmentQuery.h"
#include "report/ReportJob.h"

const QList<EquipmentReports::Report>& EquipmentReports::reports() {
    static const QList<Report> list{
        {QStringLiteral("frSetList"), QStringLiteral("设备档案列表"), RightCode::EquipmentListReport},
        {QStringLiteral("frSetBq"), QStringLiteral("设备标签"), RightCode::EquipmentLabels},
        {QStringLiteral("frSetDeptList"), QStringLiteral("设备部门统计表"), RightCode::DepartmentReport},
        {QStringLiteral("frSetTypeList"), QStringLiteral("设备分类统计表"), RightCode::TypeReport},
        {QStringLiteral("frSetCard"), QStringLiteral("资产设备档案卡"), RightCode::AssetCard},
        {QStringLiteral("frSetWXcard"), QStringLiteral("设备维修单"), RightCode::RepairSheet},
        {QStringLiteral("frSetDBcard"), QStringLiteral("设备调拨单"), RightCode::TransferSheet},
        {QStringLiteral("frSetYScard"), QStringLiteral("设备验收单"), RightCode::AcceptanceSheet},
        {QStringLiteral("frSetRKcard"), QStringLiteral("设备入库单"), RightCode::StockInSheet},
    };
    return list;
}

// Names match without regard to case, captions only exactly; the first match in list order wins.
const EquipmentReports::Report* EquipmentReports::find(const QString& nameOrCaption) {
    for (const Report& r : reports()) {
        if (r.name.compare(nameOrCaption, Qt::CaseInsensitive) == 0 || r.caption == nameOrCaption)
            return &r;
    }
    return nullptr;
}

QList<ReportDataBinding> EquipmentReports::bindings(const Report& report, const SqlStatement& list,
                                                    qint64 currentItem, bool currentItemOnly) {
    const QString main = QStringLiteral("frxMain");
    const QString key = QStringLiteral("F_ID");
    QList<ReportDataBinding> bound;
    // For a current-item template the main dataset is that one SETs row; otherwise the list's
    // statement gets its order here, by number first with F_ID to break ties.
    if (currentItemOnly)
        bound.append({main, {QStringLiteral("SELECT * FROM SETs WHERE F_ID = ?"), {currentItem}}, {}, {}});
    else
        bound.append({main, EquipmentQuery::ordered(list, QStringLiteral("F_code, F_ID")), {}, {}});
    const QList<QPair<QString, QString>> details{
        {QStringLiteral("t_SetREC"), QStringLiteral("F_mainID")},
        {QStringLiteral("t_imageREC"), QStringLiteral("F_mainID")},
        {QStringLiteral("t_fileREC"), QStringLiteral("F_mainID")},
        {QStringLiteral("T_BGrec"), QStringLiteral("F_setID")},
        {QStringLiteral("T_BYmain"), QStringLiteral("F_setID")},
        {QStringLiteral("T_WXmain"), QStringLiteral("F_setID")},
    };
    // The detail names come from the position in this list (t_SetREC gives frxDetail1, T_WXmain
    // frxDetail6), so reordering it renames the datasets the templates use. Each statement keeps
    // its placeholder without a value and links its table by the column given beside it.
    for (int i = 0; i < details.size(); ++i) {
        const auto& [table, link] = details[i];
        bound.append({QStringLiteral("frxDetail%1").arg(i + 1),
                      {QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY F_ID").arg(table, link), {}},
                      main,
                      key});
    }
    // frxDM is ordered by department or type first so the rows of one group are adjacent; it uses
    // the whole list even for a current-item template.
    if (report.right == RightCode::DepartmentReport)
        bound.append({QStringLiteral("frxDM"),
                      EquipmentQuery::ordered(list, QStringLiteral("F_useDept, F_code, F_ID")),
                      {},
                      {}});
    else if (report.right == RightCode::TypeReport)
        bound.append({QStringLiteral("frxDM"),
                      EquipmentQuery::ordered(list, QStringLiteral("F_type, F_code, F_ID")),
                      {},
                      {}});
    return bound;
}

void EquipmentReports::bind(ReportJob& job, const Report& report, const SqlStatement& list,
                            qint64 currentItem) {
    for (const ReportDataBinding& binding :
         bindings(report, list, currentItem, job.reportTemplate().currentItemOnly))
        job.bind(binding);
}
