/*
 * Builds one grouped statement over the SETs equipment register from the chosen grouping, the date
 * range, and whether retired items count.
 */
#include "statistics/SummaryStatistics.h"

#include "app/DateText.h"

#include <QStringList>

const QList<SummaryStatistics::Grouping>& SummaryStatistics::groupings() {
    static const QList<Grouping> list{{QStringLiteral("设备类型"), QStringLiteral("F_type")},
                                      {QStringLiteral("使用部门"), QStringLiteral("F_useDept")},
                                      {QStringLiteral("设备状态"), QStringLiteral("F_useStatus")},
                                      {QStringLiteral("使用人员"), QStringLiteral("F_useEmp")}};
    return list;
}

SqlStatement SummaryStatistics::statement(const Conditions& conditions) {
    const QList<Grouping>& all = groupings();
    // An index outside the list falls back to the first grouping, so 7 or -1 groups by F_type.
    const Grouping& grouping =
        all.at(conditions.grouping >= 0 && conditions.grouping < all.size() ? conditions.grouping : 0);
    // A missing value and an empty one are the same group: the item has no value for the attribute.
    const QString group = QStringLiteral("COALESCE(%1, '')").arg(grouping.column);
    // The 1=1 head keeps the WHERE clause valid when no date is set and retired items are
    // included.
    QStringList where{QStringLiteral("1=1")};
    QVariantList params;
    if (conditions.fromSet) {
        where << QStringLiteral("F_beginDate >= ?");
        params << DateText::toStorage(conditions.from);
    }
    if (conditions.toSet) {
        where << QStringLiteral("F_beginDate <= ?");
        params << DateText::toStorage(conditions.to);
    }
    // Without includeRetired, only items with F_useFlag 0 are counted.
    if (!conditions.includeRetired)
        where << QStringLiteral("F_useFlag = 0");
    // The group expression fills the select list, GROUP BY and ORDER BY alike, so the rows come
    // sorted by the same value they are grouped on.
    return {QStringLiteral("SELECT %1 AS F_name, COUNT(*) AS F_num, SUM(F_OriginValue) AS F_OriginValue, "
                           "SUM(F_SZ1) AS F_SZ1, SUM(F_totalprice) AS F_totalPrice FROM SETs WHERE %2 "
                           "GROUP BY %1 ORDER BY %1")
                .arg(group, where.join(QStringLiteral(" AND "))),
            params};
}
