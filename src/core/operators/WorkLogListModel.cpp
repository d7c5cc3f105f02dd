/*
 * Lists LogRec through the windowed list. description names its four sortable columns, no summable
 * column and a default order by date. setFilter replaces the query with the filter's statement,
 * ordered by date and then time.
 */
#include "operators/WorkLogListModel.h"

#include "operators/WorkLogQuery.h"

WorkLogListModel::WorkLogListModel(Database& db, QObject* parent)
    : WindowedListModel(db, description(), parent) {}

const ListTable& WorkLogListModel::description() {
    static const ListTable description(QStringLiteral("LogRec"),
                                       {QStringLiteral("F_EmpName"), QStringLiteral("F_OperType"),
                                        QStringLiteral("F_OperDate"), QStringLiteral("F_OperTime")},
                                       {}, QStringLiteral("F_OperDate"));
    return description;
}

void WorkLogListModel::setFilter(const WorkLogFilter& filter) {
    setQuery(WorkLogQuery::statement(filter),
             {{QStringLiteral("F_OperDate"), false}, {QStringLiteral("F_OperTime"), false}});
}
