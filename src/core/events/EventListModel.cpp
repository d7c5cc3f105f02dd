/*
 * Wires an event kind into the windowed list. The constructor derives the table description from
 * the kind. setFilter turns an EventFilter into the list statement, the sort keys and a per-column
 * bounds function.
 */
#include "events/EventListModel.h"

#include "db/Schema.h"
#include "events/EventListQuery.h"

EventListModel::EventListModel(Database& db, EventKind::Id kind, QObject* parent)
    : WindowedListModel(db, description(kind), parent), m_kind(kind) {
    m_filter.kind = kind;
}

ListTable EventListModel::description(EventKind::Id kind) {
    const EventKind& k = EventKind::of(kind);
    QStringList sortable;
    // Schema::table(k.table) is dereferenced directly, so the kind's table must exist in the
    // schema.
    for (const ColumnDef& column : Schema::table(k.table)->columns) {
        // Memos are long texts: their titles never sort.
        if (!column.name.contains(QStringLiteral("mem"), Qt::CaseInsensitive))
            sortable << column.name;
    }
    return ListTable(k.table, sortable, k.summableColumns(), k.dateColumn);
}

void EventListModel::setFilter(const EventFilter& filter) {
    m_filter = filter;
    // The kind is fixed at construction, and any kind the caller's filter carries is overwritten.
    m_filter.kind = m_kind;
    // The lambda captures a copy of the filter, so later changes to m_filter do not alter the
    // bounds of the query set here.
    setQuery(EventListQuery::statement(m_filter), m_filter.sortKeys,
             [f = m_filter](const QString& column) { return EventListQuery::orderBounds(f, column); });
}
