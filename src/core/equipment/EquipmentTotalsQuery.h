#pragma once

#include "db/SqlStatement.h"
#include "equipment/EquipmentFilter.h"

#include <QStringList>

class SqlDialect;

// The count and sums of an equipment list read from the totals the database keeps by type, department,
// state and retired flag (EquipmentTotalsTable), for the filters those columns answer: tree nodes, the
// operator's department, "包含已停用" and a chosen state.
class EquipmentTotalsQuery {
public:
    // "SELECT count, sum, sum, ..." with the sums of the columns in the order given, as KeysetPager's
    // totals statement reads them; empty when the filter reads another column (a search, a value list of
    // people) or a column is not summed there.
    static SqlStatement statement(const EquipmentFilter& filter, const QStringList& summed,
                                  const SqlDialect& dialect);
};
