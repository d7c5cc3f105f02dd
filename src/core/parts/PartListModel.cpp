#include "parts/PartListModel.h"

#include "db/Schema.h"
#include "parts/PartStore.h"

PartListModel::PartListModel(Database& db, QObject* parent) : WindowedListModel(db, description(), parent) {}

const ListTable& PartListModel::description() {
    static const ListTable description = [] {
        const QString name = QStringLiteral("t_goods");
        QStringList sortable;
        for (const ColumnDef& column : Schema::table(name)->columns) {
            if (!PartListQuery::sortableColumn(column.name).isEmpty())
                sortable << column.name;
        }
        return ListTable(name, sortable, PartStore::columns().numericColumns(), QStringLiteral("F_code"));
    }();
    return description;
}

void PartListModel::setFilter(const PartListQuery::Filter& filter) {
    m_filter = filter;
    // A category bounds what the list orders by when it is ordered by category, so a walk along the
    // category's index stays within it.
    setQuery(PartListQuery::statement(filter), {},
             [filter](const QString& column) { return PartListQuery::orderBounds(filter, column); });
}
