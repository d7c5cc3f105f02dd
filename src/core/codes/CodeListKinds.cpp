/*
 * A fixed table of the flat code lists, each pairing its t_code.F_type tag with a caption, in
 * display order, plus a lookup by exact tag.
 */
#include "codes/CodeListKinds.h"

const QList<CodeListKind>& CodeListKinds::all() {
    // Built once on first call and never changed, so the pointers find() returns stay valid for
    // the rest of the run.
    static const QList<CodeListKind> kinds{
        {QStringLiteral("usestatus"), QStringLiteral("设备状态")},
        {QStringLiteral("useemp"), QStringLiteral("使用人员")},
        {QStringLiteral("operemp"), QStringLiteral("制单人员")},
        {QStringLiteral("unit"), QStringLiteral("单    位")},
        {QStringLiteral("pjtype"), QStringLiteral("配件类型")},
        {QStringLiteral("filetype"), QStringLiteral("文档类型")},
        {QStringLiteral("wxtype"), QStringLiteral("维修类型")},
        {QStringLiteral("wxfactory"), QStringLiteral("维修厂商")},
        {QStringLiteral("stemp"), QStringLiteral("申请人员")},
        {QStringLiteral("pzemp"), QStringLiteral("批准人员")},
        {QStringLiteral("wxstatus"), QStringLiteral("维修状态")},
        {QStringLiteral("byitem"), QStringLiteral("保养项目")},
        {QStringLiteral("byemp"), QStringLiteral("保养人员")},
        {QStringLiteral("sgjibie"), QStringLiteral("事故级别")},
        {QStringLiteral("sgtype"), QStringLiteral("事故性质")},
        {QStringLiteral("empname"), QStringLiteral("操作人员")},
        {QStringLiteral("bgitem"), QStringLiteral("变更项目")},
        {QStringLiteral("sgdept"), QStringLiteral("事故部门")},
    };
    return kinds;
}

const CodeListKind* CodeListKinds::find(const QString& kind) {
    // A linear search over the eighteen kinds; the comparison is case-sensitive, so "Unit" finds
    // nothing.
    for (const CodeListKind& candidate : all()) {
        if (candidate.kind == kind)
            return &candidate;
    }
    return nullptr;
}
