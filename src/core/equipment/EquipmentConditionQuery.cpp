/*
 * Builds the dialog's WHERE clause as bound conditions joined with AND: the department
 * restriction, then one condition per non-blank text box from textConditions, the use flag and the
 * date ranges. add() appends each condition's text and its parameters together, so placeholders
 * and values stay in the same order.
 */
#include "equipment/EquipmentConditionQuery.h"

#include "app/DateText.h"
#include "db/LikePattern.h"
#include "equipment/EquipmentQuery.h"

#include <QStringList>

namespace {

enum class Match { Prefix, Contains };

// value points at the field of EquipmentConditions read for this box; match picks a prefix or a
// contains pattern.
struct TextCondition {
    QString EquipmentConditions::*value;
    QString column;
    Match match;
    bool treePath; // a path typed or chosen selects its node and the nodes below it
};

const QList<TextCondition>& textConditions() {
    using C = EquipmentConditions;
    // The order of this table is the order of the text conditions in the statement.
    static const QList<TextCondition> conditions{
        {&C::code, QStringLiteral("F_code"), Match::Prefix, false},
        {&C::name, QStringLiteral("F_name"), Match::Contains, false},
        {&C::jsCode, QStringLiteral("F_JScode"), Match::Prefix, false},
        {&C::type, QStringLiteral("F_type"), Match::Contains, true},
        {&C::spec, QStringLiteral("F_spec"), Match::Contains, false},
        {&C::factory, QStringLiteral("F_factory"), Match::Contains, false},
        {&C::address, QStringLiteral("F_address"), Match::Contains, false},
        {&C::useDept, QStringLiteral("F_useDept"), Match::Prefix, true},
        {&C::useStatus, QStringLiteral("F_useStatus"), Match::Prefix, false},
        {&C::useEmp, QStringLiteral("F_useEmp"), Match::Prefix, false},
        {&C::operEmp, QStringLiteral("F_OperEmp"), Match::Prefix, false},
        {&C::memo1, QStringLiteral("F_memo1"), Match::Contains, false},
        {&C::memo2, QStringLiteral("F_memo2"), Match::Contains, false},
    };
    return conditions;
}

bool isTreePath(const QString& text) {
    // The C++ literal holds two backslashes, so "\\A\\B" is a tree path while "A\\B" is not.
    return text.startsWith(QStringLiteral("\\\\"));
}

} // namespace

SqlStatement EquipmentConditionQuery::statement(const EquipmentConditions& conditions) {
    QStringList parts;
    QVariantList params;
    const auto add = [&](const SqlStatement& condition) {
        parts << condition.text;
        params << condition.params;
    };

    const QString dept = conditions.operatorDept.trimmed();
    // "1=1" keeps parts non-empty, so the WHERE clause is always well formed without a special
    // first case.
    add(dept.isEmpty() ? SqlStatement{QStringLiteral("1=1"), {}}
                       : EquipmentQuery::subtreeCondition(QStringLiteral("F_useDept"), dept));

    for (const TextCondition& c : textConditions()) {
        const QString text = (conditions.*c.value).trimmed();
        if (text.isEmpty())
            continue;
        // A tree path typed into a column without treePath, such as the code, still goes through
        // the LIKE branch.
        if (c.treePath && isTreePath(text)) {
            add(EquipmentQuery::subtreeCondition(c.column, text));
            continue;
        }
        // Prefix columns bind LikePattern::prefix(text) and the others
        // LikePattern::contains(text), each with the same escape clause.
        add({c.column + QStringLiteral(" LIKE ?") + LikePattern::escapeClause(),
             {c.match == Match::Prefix ? LikePattern::prefix(text) : LikePattern::contains(text)}});
    }

    // Use::All adds no condition.
    if (conditions.use == EquipmentConditions::Use::InUse)
        add({QStringLiteral("F_useFlag = 0"), {}});
    else if (conditions.use == EquipmentConditions::Use::Retired)
        add({QStringLiteral("F_useFlag <> 0"), {}});

    // The upper bound is "before the next day", so a stored date with a time of day still counts.
    const auto addRange = [&](const QString& column, const EquipmentConditions::DateRange& range) {
        // An active range whose two dates are both invalid adds nothing. Worked example: a range
        // ending on day D binds "< D+1", so D at any time of day is still inside.
        if (!range.active)
            return;
        if (range.from.isValid())
            add({column + QStringLiteral(" >= ?"), {DateText::toStorage(range.from)}});
        if (range.to.isValid())
            add({column + QStringLiteral(" < ?"), {DateText::toStorage(range.to.addDays(1))}});
    };
    addRange(QStringLiteral("F_buyDate"), conditions.buyDate);
    addRange(QStringLiteral("F_beginDate"), conditions.beginDate);

    // The statement selects every column and has no order clause.
    return {QStringLiteral("SELECT * FROM SETs WHERE ") + parts.join(QStringLiteral(" AND ")), params};
}
