#include "equipment/EquipmentListModel.h"

#include "db/Schema.h"
#include "db/SqlDialect.h"
#include "equipment/EquipmentQuery.h"
#include "equipment/EquipmentStore.h"
#include "equipment/EquipmentTotalsQuery.h"

EquipmentListModel::EquipmentListModel(Database& db, QObject* parent)
    : WindowedListModel(db, description(), parent) {
    followChanges([](const SqlDialect& dialect) { return dialect.itemsChangedChannel(); });
}

const ListTable& EquipmentListModel::description() {
    static const ListTable description = [] {
        const QString name = QStringLiteral("SETs");
        QStringList sortable;
        for (const ColumnDef& column : Schema::table(name)->columns) {
            if (!EquipmentQuery::sortableColumn(column.name).isEmpty())
                sortable << column.name;
        }
        return ListTable(name, sortable, EquipmentStore::columns().numericColumns(),
                         QStringLiteral("F_code"));
    }();
    return description;
}

void EquipmentListModel::setFilter(const EquipmentFilter& filter) {
    // A tree node and a chosen value bound what the list orders by, so a walk along its index stays
    // within their range.
    // The count and sums come from the totals the database keeps wherever the filter lets them.
    setQuery(
        EquipmentQuery::statement(filter), filter.sortKeys,
        [filter](const QString& column) { return EquipmentQuery::orderBounds(filter, column); },
        [filter](const QStringList& summed, const SqlDialect& dialect) {
            return EquipmentTotalsQuery::statement(filter, summed, dialect);
        });
}
