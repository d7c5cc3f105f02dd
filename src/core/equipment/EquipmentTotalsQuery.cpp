/*
 * Builds one statement that reads the count and the requested sums from the kept totals table. The
 * filter's conditions must be expressible over the totals' key columns, and every requested column
 * must be one the totals table sums. If either test fails, the result is an empty statement.
 */
#include "equipment/EquipmentTotalsQuery.h"

#include "db/EquipmentTotalsTable.h"
#include "equipment/EquipmentQuery.h"

#include <optional>

SqlStatement EquipmentTotalsQuery::statement(const EquipmentFilter& filter, const QStringList& summed,
                                             const SqlDialect& dialect) {
    const std::optional<SqlStatement> conditions =
        EquipmentQuery::conditionsWithin(filter, EquipmentTotalsTable::keyColumns());
    // conditionsWithin gives nothing when the filter needs a column outside the key columns, so
    // the totals cannot answer it.
    if (!conditions)
        return {};
    // coalesce turns the NULL sum of an empty match into 0.
    QStringList selected{QStringLiteral("coalesce(sum(%1), 0)").arg(EquipmentTotalsTable::countColumn())};
    for (const QString& column : summed) {
        // Column names go into the statement text unbound, so only names the totals table lists as
        // summed pass, compared without regard to case. The first unknown name refuses the whole
        // statement rather than being skipped.
        if (!EquipmentTotalsTable::summedColumns().contains(column, Qt::CaseInsensitive))
            return {};
        // Whole ten-thousandths added exactly, divided once.
        selected
            << QStringLiteral("coalesce(sum(%1), 0) / %2.0").arg(column).arg(EquipmentTotalsTable::Scale);
    }
    // The conditions' parameters pass through unchanged, and the dialect decides the surrounding
    // read of the totals table.
    return {EquipmentTotalsTable::reading(dialect, selected, conditions->text), conditions->params};
}
