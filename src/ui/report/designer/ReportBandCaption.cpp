/*
 * Maps each band type to its Chinese caption and title-strip colour, and lists every type once in
 * print order for the designer's menus.
 */
#include "report/designer/ReportBandCaption.h"

#include <QList>

namespace ReportBandCaption {

QString of(ReportBand::Type type) {
    using T = ReportBand::Type;
    switch (type) {
    case T::ReportTitle:
        return QStringLiteral("报表标题");
    case T::PageHeader:
        return QStringLiteral("页眉");
    case T::ColumnHeader:
        return QStringLiteral("栏头");
    case T::GroupHeader:
        return QStringLiteral("分组头");
    case T::MasterData:
        return QStringLiteral("主数据");
    case T::DetailHeader:
        return QStringLiteral("明细头");
    case T::DetailData:
        return QStringLiteral("明细数据");
    case T::DetailFooter:
        return QStringLiteral("明细尾");
    case T::GroupFooter:
        return QStringLiteral("分组尾");
    case T::Summary:
        return QStringLiteral("报表合计");
    case T::PageFooter:
        return QStringLiteral("页脚");
    }
    // Reached only for a value outside the enumerators, giving an empty caption.
    return {};
}

const QList<ReportBand::Type>& types() {
    using T = ReportBand::Type;
    // A function-local static built once on the first call; every caller gets a reference to the
    // same list.
    static const QList<T> list{T::ReportTitle, T::PageHeader,   T::ColumnHeader, T::GroupHeader,
                               T::MasterData,  T::DetailHeader, T::DetailData,   T::DetailFooter,
                               T::GroupFooter, T::Summary,      T::PageFooter};
    return list;
}

QColor colour(ReportBand::Type type) {
    using T = ReportBand::Type;
    switch (type) {
    case T::MasterData:
    case T::DetailData:
        return QColor(0xd6, 0xe6, 0xf5);
    case T::GroupHeader:
    case T::GroupFooter:
    case T::DetailHeader:
    case T::DetailFooter:
        return QColor(0xe4, 0xf0, 0xd8);
    // Data bands are blue and group and detail headers and footers green; this sand colour covers
    // report title, page header, column header, summary and page footer.
    default:
        return QColor(0xf3, 0xe9, 0xd2);
    }
}

} // namespace ReportBandCaption
