/*
 * Builds the equipment picker's list statement and the grid columns it shows. statement() passes
 * every condition through one helper that appends the SQL text and its bound parameters together,
 * joins the texts with AND and sorts by code, then type. columns() builds each column at one
 * shared width through the local column() helper and puts the total label under the first column.
 */
#include "equipment/EquipmentPickerQuery.h"

#include "db/LikePattern.h"
#include "equipment/EquipmentQuery.h"

#include <QStringList>

namespace {

constexpr int ColumnWidth = 85;

GridColumn column(const char16_t* field, const char16_t* caption, int footerType = GridColumn::NoFooter) {
    GridColumn c;
    c.field = QString::fromUtf16(field);
    c.caption = QString::fromUtf16(caption);
    c.width = ColumnWidth;
    c.footerType = footerType;
    return c;
}

} // namespace

SqlStatement EquipmentPickerQuery::statement(const Filter& filter) {
    QStringList parts;
    QVariantList params;
    // Text and parameters are appended in the same call so that each ? stays paired with its
    // value; adding to only one list would shift every later parameter onto the wrong placeholder.
    const auto add = [&](const SqlStatement& condition) {
        parts << condition.text;
        params << condition.params;
    };
    const auto addLike = [&](const QString& column, const QString& pattern) {
        add({column + QStringLiteral(" LIKE ?") + LikePattern::escapeClause(), {pattern}});
    };

    // This condition is always added first, so the WHERE clause is never empty even when every box
    // is blank. It keeps only rows whose F_useFlag is 0, that is, items not retired.
    add({QStringLiteral("F_useFlag = 0"), {}});
    const QString dept = filter.operatorDept.trimmed();
    if (!dept.isEmpty())
        add(EquipmentQuery::subtreeCondition(QStringLiteral("F_useDept"), dept));
    // A box holding only spaces adds no condition. Code matches from its start, while name and
    // machine number match anywhere in the text.
    if (const QString code = filter.code.trimmed(); !code.isEmpty())
        addLike(QStringLiteral("F_code"), LikePattern::prefix(code));
    if (const QString name = filter.name.trimmed(); !name.isEmpty())
        addLike(QStringLiteral("F_name"), LikePattern::contains(name));
    if (const QString jsCode = filter.jsCode.trimmed(); !jsCode.isEmpty())
        addLike(QStringLiteral("F_JScode"), LikePattern::contains(jsCode));
    // isRootPath trims the path itself, so blanks or the root "\\" add no type condition; any
    // other path is trimmed before it is used.
    if (!EquipmentQuery::isRootPath(filter.typePath))
        add(EquipmentQuery::subtreeCondition(QStringLiteral("F_type"), filter.typePath.trimmed()));

    return {QStringLiteral("SELECT * FROM SETs WHERE ") + parts.join(QStringLiteral(" AND ")) +
                QStringLiteral(" ORDER BY F_code, F_type"),
            params};
}

GridColumns EquipmentPickerQuery::columns() {
    GridColumns columns{
        column(u"F_code", u"设备编号", GridColumn::FixedText),
        column(u"F_name", u"设备名称"),
        column(u"F_type", u"设备类型"),
        column(u"F_spec", u"规格"),
        column(u"F_jscode", u"主机编号"),
        column(u"F_factory", u"制造厂家"),
        column(u"F_buildDate", u"出厂日期"),
        column(u"F_buildCode", u"出厂编号"),
        column(u"F_buyDate", u"购置日期"),
        column(u"F_OriginValue", u"设备原值", GridColumn::Sum),
        column(u"F_beginDate", u"启用日期"),
        column(u"F_Address", u"安装地点"),
        column(u"F_useDept", u"使用部门"),
        column(u"F_useStatus", u"设备状态"),
        column(u"F_amount", u"数量", GridColumn::Sum),
        column(u"F_price", u"单价"),
        column(u"F_totalprice", u"金额", GridColumn::Sum),
        column(u"F_memo1", u"验收使用情况"),
        column(u"F_useEmp", u"使用人"),
        column(u"F_memo2", u"备注信息"),
    };
    // Only the first column gets this label, and its footer type is FixedText; the three Sum
    // columns show their totals instead.
    columns.first().footerValue = QStringLiteral("合  计");
    return columns;
}
