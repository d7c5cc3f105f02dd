/*
 * Builds the SQL text and bound parameters for a detail statistics window from a DetailStatKind
 * and the operator's filter values. source() picks the FROM part, and conditions() turns the
 * kind's flags and each filled filter into AND-joined conditions, with their parameters in the
 * same order. statement() joins the two, and ordered() appends the kind's order plus tie-breakers.
 * The query keeps a reference to the kind, so the kind must outlive it; the kinds from
 * DetailStatKind::of() do.
 */
#include "statistics/DetailStatQuery.h"

#include "app/DateText.h"
#include "db/LikePattern.h"
#include "equipment/EquipmentQuery.h"

#include <QStringList>

namespace {

// Every movement of a part, one row each, with the part's catalogue columns where the catalogue holds
// its code; F_kind is the kind of movement (1-4) and F_flag its name.
const QString movements = QStringLiteral(
    "SELECT j.F_editDate, j.F_flag AS F_kind, CASE j.F_flag WHEN 1 THEN '进货' WHEN 2 THEN '退货' "
    "WHEN 3 THEN '保养' ELSE '维修' END AS F_flag, g.F_code, g.F_name, g.F_type, g.F_spec, g.F_address, "
    "g.F_unit, "
    "g.F_price1, g.F_price2, j.F_amount, j.F_totalprice, 0 AS F_rate, j.F_goodcode FROM ("
    "SELECT F_editDate, F_GoodCode AS F_goodcode, F_amount, F_price2 * F_amount AS F_totalprice, "
    "1 AS F_flag FROM t_GoodJTHrec WHERE F_OperFlag = 1 "
    "UNION ALL SELECT F_editDate, F_GoodCode, -F_amount, -(F_price2 * F_amount), 2 "
    "FROM t_GoodJTHrec WHERE F_OperFlag = -1 "
    "UNION ALL SELECT m.F_BYdate, d.F_PJcode, -d.F_amount, -d.F_totalprice, 3 "
    "FROM T_BYdetail d LEFT JOIN T_BYmain m ON d.F_mainID = m.F_mainID "
    "UNION ALL SELECT m.F_WXdate, d.F_PJcode, -d.F_amount, -d.F_totalprice, 4 "
    "FROM T_WXdetail d LEFT JOIN T_WXmain m ON d.F_mainID = m.F_mainID"
    ") j LEFT JOIN t_goods g ON g.F_code = j.F_goodcode");

// One row per catalogue part with its movements summed.
const QString stock = QStringLiteral(
    "SELECT g.F_ID, g.F_code, g.F_name, g.F_type, g.F_spec, g.F_address, g.F_unit, g.F_price1, "
    "g.F_price2, g.F_amount, g.F_amount * g.F_price2 AS F_totalprice, "
    "COALESCE(j.F_enter, 0) AS F_enter, COALESCE(j.F_out, 0) AS F_out, "
    "COALESCE(b.F_sale, 0) AS F_sale, COALESCE(b.F_salePrice, 0) AS F_salePrice, "
    "COALESCE(w.F_sale, 0) AS F_sale1, COALESCE(w.F_salePrice, 0) AS F_salePrice1 FROM t_goods g "
    "LEFT JOIN (SELECT F_GoodCode AS F_goodcode, "
    "SUM(CASE WHEN F_OperFlag = 1 THEN F_amount ELSE 0 END) AS F_enter, "
    "SUM(CASE WHEN F_OperFlag = -1 THEN F_amount ELSE 0 END) AS F_out "
    "FROM t_GoodJTHrec GROUP BY F_GoodCode) j ON j.F_goodcode = g.F_code "
    "LEFT JOIN (SELECT F_PJcode, -SUM(F_amount) AS F_sale, -SUM(F_totalprice) AS F_salePrice "
    "FROM T_BYdetail GROUP BY F_PJcode) b ON b.F_PJcode = g.F_code "
    "LEFT JOIN (SELECT F_PJcode, -SUM(F_amount) AS F_sale, -SUM(F_totalprice) AS F_salePrice "
    "FROM T_WXdetail GROUP BY F_PJcode) w ON w.F_PJcode = g.F_code");

} // namespace

// The department is trimmed here, so a department of only spaces counts as empty and adds no
// restriction.
DetailStatQuery::DetailStatQuery(const DetailStatKind& kind, const QList<Value>& values,
                                 const QString& operatorDept)
    : m_kind(kind), m_values(values), m_operatorDept(operatorDept.trimmed()) {}

// Event kinds read their table by name. The parts kinds wrap their SQL as a derived table aliased
// r, so the filters and the order clause can name its output columns, such as F_kind and
// F_goodcode.
QString DetailStatQuery::source() const {
    if (m_kind.isEvent())
        return m_kind.table;
    return QStringLiteral("(%1) r").arg(m_kind.id == DetailStatKind::Id::PartStock ? stock : movements);
}

SqlStatement DetailStatQuery::conditions() const {
    // Starting with 1=1 keeps the joined text a valid condition even when nothing else is added,
    // which gives WHERE 1=1.
    QStringList parts{QStringLiteral("1=1")};
    QVariantList params;
    // Appends a condition's text and its parameters together, which keeps the placeholders and the
    // bound values in the same order.
    const auto add = [&](const SqlStatement& condition) {
        parts << condition.text;
        params << condition.params;
    };
    // Equipment in use means the SETs rows with F_useFlag 0; this condition binds nothing.
    if (m_kind.inUseOnly)
        add({QStringLiteral("F_SETcode IN (SELECT F_code FROM SETs WHERE F_useFlag = 0)"), {}});
    // The restriction goes from the record's F_setID to the equipment's using department and its
    // subtree, and carries the subtree condition's own parameters along.
    if (m_kind.restrictedToDept && !m_operatorDept.isEmpty()) {
        const SqlStatement within =
            EquipmentQuery::subtreeCondition(QStringLiteral("F_useDept"), m_operatorDept);
        add({QStringLiteral("F_setID IN (SELECT F_mainID FROM SETs WHERE %1)").arg(within.text),
             within.params});
    }
    // Filters and values are paired by position; values beyond the filters, or filters beyond the
    // values, are ignored.
    for (int i = 0; i < m_kind.filters.size() && i < m_values.size(); ++i) {
        const DetailStatKind::Filter& filter = m_kind.filters.at(i);
        const Value& value = m_values.at(i);
        // A date filter adds a bound for each end that is set; with neither end set it adds
        // nothing.
        if (filter.match == DetailStatKind::Match::Dates) {
            if (value.fromSet)
                add({filter.column + QStringLiteral(" >= ?"), {DateText::toStorage(value.from)}});
            if (value.toSet)
                add({filter.column + QStringLiteral(" <= ?"), {DateText::toStorage(value.to)}});
            // An unset optional date is stored as the no-date value, which any "to" date would take in.
            if ((value.fromSet || value.toSet) && m_kind.optionalDates.contains(filter.column))
                add({filter.column + QStringLiteral(" >= ?"), {QStringLiteral("1901-08-14")}});
            continue;
        }
        // A blank or all-space text adds no condition. Otherwise the trimmed text is matched, so "
        // 泵 " searches for "泵".
        const QString text = value.text.trimmed();
        if (text.isEmpty())
            continue;
        // BeginsWith goes through EquipmentQuery::prefixCondition. Contains becomes a LIKE with
        // the escape clause, using a pattern built from the text.
        if (filter.match == DetailStatKind::Match::BeginsWith)
            add(EquipmentQuery::prefixCondition(filter.column, text));
        else
            add({filter.column + QStringLiteral(" LIKE ?") + LikePattern::escapeClause(),
                 {LikePattern::contains(text)}});
    }
    // Example: a repair search by an operator with no department and only the status text set
    // gives 1=1, then the in-use condition, then F_WXstatus's prefix condition, all joined by AND.
    return {parts.join(QStringLiteral(" AND ")), params};
}

SqlStatement DetailStatQuery::statement() const {
    const SqlStatement where = conditions();
    // All placeholders come from conditions(); source() binds nothing.
    return {QStringLiteral("SELECT * FROM %1 WHERE %2").arg(source(), where.text), where.params};
}

SqlStatement DetailStatQuery::ordered() const {
    SqlStatement s = statement();
    QStringList order = m_kind.order;
    // Ties are broken in a fixed way, so the rows come in the same order every time.
    if (m_kind.id == DetailStatKind::Id::PartMovements)
        order << QStringLiteral("F_kind") << QStringLiteral("F_goodcode");
    else if (m_kind.isEvent())
        order << QStringLiteral("F_ID");
    // Example: repair gives ORDER BY F_WXdate, F_SETcode, F_ID. Parts stock is neither movements
    // nor an event kind, so it stays ORDER BY F_code.
    s.text += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return s;
}

QString DetailStatQuery::detailStatement(const DetailStatKind& kind) {
    // Meaningful only for a kind with a detail table. The parts come sorted by code, then by F_ID
    // for equal codes.
    return QStringLiteral("SELECT * FROM %1 WHERE F_mainID = ? ORDER BY F_PJcode, F_ID")
        .arg(kind.detailTable);
}
