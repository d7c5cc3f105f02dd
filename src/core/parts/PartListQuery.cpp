/*
 * Builds the parts catalogue's select statement by appending one condition for each part of the
 * filter that is not empty, each with its parameters in placeholder order. It also supplies the
 * ordering bounds and the sortable columns that the windowed list needs.
 */
#include "parts/PartListQuery.h"

#include "db/LikePattern.h"
#include "db/Schema.h"
#include "equipment/EquipmentQuery.h"

namespace {
const QString categoryColumn = QStringLiteral("F_type");
}

SqlStatement PartListQuery::statement(const Filter& filter) {
    SqlStatement s{QStringLiteral("select * from t_goods where (1=1)"), {}};
    const QString category = filter.category.trimmed();
    if (!category.isEmpty()) {
        // The category condition comes from EquipmentQuery::prefixCondition, the same range form
        // that orderBounds returns.
        const SqlStatement prefix = EquipmentQuery::prefixCondition(categoryColumn, category);
        s.text += QStringLiteral(" and ") + prefix.text;
        s.params << prefix.params;
    }
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) {
        const QString like = QStringLiteral(" like ?") + LikePattern::escapeClause();
        s.text += QStringLiteral(" and (F_code%1 or F_name%1 or F_address%1)").arg(like);
        const QString pattern = LikePattern::contains(text);
        // Each of the three columns has its own placeholder, so the pattern is bound three times.
        s.params << pattern << pattern << pattern;
    }
    if (!filter.excludedCodes.isEmpty()) {
        // One placeholder per excluded code: two codes give "not in (?,?)".
        s.text +=
            QStringLiteral(" and F_code not in (%1)")
                .arg(QStringList(filter.excludedCodes.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        for (const QString& code : filter.excludedCodes)
            s.params << code;
    }
    return s;
}

SqlStatement PartListQuery::orderBounds(const Filter& filter, const QString& column) {
    const QString category = filter.category.trimmed();
    if (category.isEmpty() || column.compare(categoryColumn, Qt::CaseInsensitive) != 0)
        return {};
    // "%1" marks where the list puts the column, so the same category range bounds whichever
    // spelling of F_type it sorts by.
    return EquipmentQuery::prefixCondition(QStringLiteral("%1"), category);
}

QString PartListQuery::sortableColumn(const QString& field) {
    const ColumnDef* column = Schema::table(QStringLiteral("t_goods"))->column(field.trimmed());
    // Any column whose name contains "mem", case ignored (F_mem, for example), is refused.
    if (!column || column->name.toLower().contains(QStringLiteral("mem")))
        return {};
    return column->name;
}
