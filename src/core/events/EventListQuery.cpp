/*
 * Turns an EventFilter into SQL over the kind's table. The parts are an in-use condition tied to
 * SETs, an optional date range, an optional LIKE search and an optional equality on the value-list
 * column, joined with AND. Filter captions are mapped to columns through the kind's lists, so only
 * listed column names reach the statement text. valueListStatement and orderBounds reuse the
 * in-use and date pieces.
 */
#include "events/EventListQuery.h"

#include "db/LikePattern.h"
#include "equipment/EquipmentQuery.h"

#include <QStringList>

namespace {

QString dayText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Empty conditions are skipped so no dangling AND is joined. Texts and parameters grow together,
// which keeps the placeholders in order.
void append(QStringList& texts, QVariantList& params, const SqlStatement& condition) {
    if (condition.isEmpty())
        return;
    texts << condition.text;
    params << condition.params;
}

} // namespace

// An unknown or empty caption gives an empty column, and then no search condition is added.
QString EventListQuery::searchColumn(const EventFilter& filter) {
    for (const EventKind::Field& field : EventKind::of(filter.kind).searchFields) {
        if (field.caption == filter.searchField)
            return field.column;
    }
    return {};
}

QString EventListQuery::listColumn(const EventFilter& filter) {
    for (const EventKind::ListType& type : EventKind::of(filter.kind).listTypes) {
        if (type.caption == filter.listType)
            return type.column;
    }
    return {};
}

// A record is listed only when its item exists in SETs with F_useFlag 0 and, given a department,
// lies within it. The item is matched by link key when the link is positive; a NULL, 0 or negative
// link falls back to F_SETcode against the item's number. The department placeholders appear in
// both branches, hence the parameters twice.
SqlStatement EventListQuery::inUseCondition(const EventKind& kind, const QString& table,
                                            const QString& dept) {
    // Each branch is answered from an index of SETs: its link key, or its number.
    QString within;
    QVariantList withinParams;
    if (!dept.trimmed().isEmpty()) {
        const SqlStatement d =
            EquipmentQuery::subtreeCondition(QStringLiteral("i.F_useDept"), dept.trimmed());
        within = QStringLiteral(" AND ") + d.text;
        withinParams = d.params;
    }
    const QString link = table + QLatin1Char('.') + kind.equipmentColumn;
    const QString text =
        QStringLiteral(
            "((%1 > 0 AND EXISTS (SELECT 1 FROM SETs i WHERE i.F_mainID = %1 AND i.F_useFlag = 0%2))"
            " OR ((%1 IS NULL OR %1 <= 0) AND EXISTS (SELECT 1 FROM SETs i WHERE i.F_code = "
            "%3.F_SETcode AND i.F_useFlag = 0%2)))")
            .arg(link, within, table);
    return {text, withinParams + withinParams};
}

// Each bound is skipped when its date is invalid. With both invalid the text is empty, and
// append() drops it. Example: a range ending on the last day of a month gives column >= first day
// AND column < the first of the next month.
SqlStatement EventListQuery::dateCondition(const EventFilter& filter, const QString& column) {
    QStringList texts;
    QVariantList params;
    if (filter.from.isValid()) {
        texts << column + QStringLiteral(" >= ?");
        params << dayText(filter.from);
    }
    if (filter.to.isValid()) {
        // Before the next day, so a date stored with a time of day on the last day is listed too.
        texts << column + QStringLiteral(" < ?");
        params << dayText(filter.to.addDays(1));
    }
    return {texts.join(QStringLiteral(" AND ")), params};
}

// The in-use text is never empty, so the WHERE clause always has at least one term.
SqlStatement EventListQuery::statement(const EventFilter& filter) {
    const EventKind& kind = EventKind::of(filter.kind);
    QStringList texts;
    QVariantList params;
    append(texts, params, inUseCondition(kind, kind.table, filter.operatorDept));
    append(texts, params, dateCondition(filter, kind.dateColumn));
    const QString search = searchColumn(filter);
    // The typed text is trimmed and wrapped as a contains pattern. The condition is added even
    // when the trimmed text is empty.
    if (!search.isEmpty())
        append(texts, params,
               {search + QStringLiteral(" LIKE ?") + LikePattern::escapeClause(),
                {LikePattern::contains(filter.searchValue.trimmed())}});
    const QString list = listColumn(filter);
    // Both a known list column and a chosen value are needed before the equality is added.
    if (!list.isEmpty() && !filter.listValue.isEmpty())
        append(texts, params, {list + QStringLiteral(" = ?"), {filter.listValue}});
    return {QStringLiteral("SELECT * FROM %1 WHERE %2").arg(kind.table, texts.join(QStringLiteral(" AND "))),
            params};
}

// Gives the distinct non-blank values of the list column among in-use records, sorted, or empty
// when the list type is unknown. The date range and the search do not narrow it.
SqlStatement EventListQuery::valueListStatement(const EventFilter& filter) {
    const EventKind& kind = EventKind::of(filter.kind);
    const QString column = listColumn(filter);
    if (column.isEmpty())
        return {};
    const SqlStatement inUse = inUseCondition(kind, kind.table, filter.operatorDept);
    return {QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 AND %1 IS NOT NULL AND trim(%1) <> '' "
                           "ORDER BY %1")
                .arg(column, kind.table, inUse.text),
            inUse.params};
}

// Only the date column has bounds. The date range is returned with the literal %1 in place of the
// column name. Any other column gets an empty statement.
SqlStatement EventListQuery::orderBounds(const EventFilter& filter, const QString& column) {
    if (column.compare(EventKind::of(filter.kind).dateColumn, Qt::CaseInsensitive) != 0)
        return {};
    return dateCondition(filter, QStringLiteral("%1"));
}
