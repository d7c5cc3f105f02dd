#include "parts/PartListQuery.h"

#include "db/LikePattern.h"

SqlStatement PartListQuery::statement(const Filter& filter) {
    SqlStatement s{QStringLiteral("select * from t_goods where (1=1)"), {}};
    const QString category = filter.category.trimmed();
    if (!category.isEmpty()) {
        s.text += QStringLiteral(" and F_type like ?") + LikePattern::escapeClause();
        s.params << LikePattern::prefix(category);
    }
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) {
        const QString like = QStringLiteral(" like ?") + LikePattern::escapeClause();
        s.text += QStringLiteral(" and (F_code%1 or F_name%1 or F_address%1)").arg(like);
        const QString pattern = LikePattern::contains(text);
        s.params << pattern << pattern << pattern;
    }
    if (!filter.excludedCodes.isEmpty()) {
        s.text +=
            QStringLiteral(" and F_code not in (%1)")
                .arg(QStringList(filter.excludedCodes.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        for (const QString& code : filter.excludedCodes)
            s.params << code;
    }
    return s;
}
