/*
 * Builds the work log's statements from one set of filter conditions, so the listed rows, their
 * largest key and the deleted rows all follow the same filter. A caller takes lastKey when it
 * lists and passes it to clear, which deletes only rows up to that key, inside a transaction.
 */
#include "operators/WorkLogQuery.h"

#include "db/Database.h"
#include "db/LikePattern.h"
#include "db/Transaction.h"

#include <QSqlQuery>

namespace {

// The filter's conditions, each beginning with " AND ".
SqlStatement conditions(const WorkLogFilter& filter) {
    SqlStatement where;
    const auto add = [&where](const QString& condition, const QVariant& value) {
        where.text += QStringLiteral(" AND ") + condition;
        where.params << value;
    };
    // Dates are passed as yyyy-MM-dd text; a null date adds no condition, leaving that end open.
    if (filter.from.isValid())
        add(QStringLiteral("F_OperDate >= ?"), filter.from.toString(QStringLiteral("yyyy-MM-dd")));
    if (filter.to.isValid())
        add(QStringLiteral("F_OperDate <= ?"), filter.to.toString(QStringLiteral("yyyy-MM-dd")));
    // A text adds a condition only when it is not blank as LikePattern::plain renders it. It is
    // trimmed and matched literally anywhere in the operator name.
    if (!LikePattern::plain(filter.operatorPart).trimmed().isEmpty())
        add(QStringLiteral("F_EmpName LIKE ?") + LikePattern::escapeClause(),
            LikePattern::contains(filter.operatorPart.trimmed()));
    // The event type is matched from its start, with a prefix pattern rather than a contains
    // pattern.
    if (!LikePattern::plain(filter.typePrefix).trimmed().isEmpty())
        add(QStringLiteral("F_OperType LIKE ?") + LikePattern::escapeClause(),
            LikePattern::prefix(filter.typePrefix.trimmed()));
    return where;
}

} // namespace

SqlStatement WorkLogQuery::statement(const WorkLogFilter& filter) {
    const SqlStatement where = conditions(filter);
    return {QStringLiteral("SELECT * FROM LogRec WHERE 1=1") + where.text, where.params};
}

std::optional<qint64> WorkLogQuery::lastKey(Database& db, const WorkLogFilter& filter) {
    const SqlStatement where = conditions(filter);
    QSqlQuery query =
        db.run(QStringLiteral("SELECT max(F_ID) FROM LogRec WHERE 1=1") + where.text, where.params);
    // max over no rows gives NULL, which converts to 0.
    if (!query.isActive() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

std::optional<qint64> WorkLogQuery::clear(Database& db, const WorkLogFilter& filter, qint64 lastKey) {
    const SqlStatement where = conditions(filter);
    Transaction transaction(db);
    if (!transaction.isActive())
        return std::nullopt;
    // The key bound comes first in the text, so its value leads the parameters.
    QSqlQuery query = db.run(QStringLiteral("DELETE FROM LogRec WHERE F_ID <= ?") + where.text,
                             QVariantList{lastKey} + where.params);
    if (!query.isActive())
        return std::nullopt;
    const qint64 deleted = query.numRowsAffected();
    // The count is read before the statement is finished, and the statement is finished before the
    // commit.
    query.finish();
    if (!transaction.commit())
        return std::nullopt;
    return deleted;
}
