#include "equipment/EquipmentQuery.h"

#include "db/ChineseCollation.h"
#include "db/LikePattern.h"
#include "db/Schema.h"

#include <QStringList>

const QList<EquipmentQuery::SearchField>& EquipmentQuery::searchFields() {
    static const QList<SearchField> fields{
        {QStringLiteral("设备编号"), QStringLiteral("F_code"), true},
        {QStringLiteral("设备名称"), QStringLiteral("F_name"), false, true},
        {QStringLiteral("设备规格"), QStringLiteral("F_spec"), true},
        {QStringLiteral("主机编号"), QStringLiteral("F_jscode"), false},
        {QStringLiteral("制造厂家"), QStringLiteral("F_factory"), false, true},
        {QStringLiteral("安装地点"), QStringLiteral("F_Address"), true},
        {QStringLiteral("验收使用情况"), QStringLiteral("F_memo1"), false},
        {QStringLiteral("备注信息"), QStringLiteral("F_memo2"), false},
    };
    return fields;
}

const QList<EquipmentQuery::ListType>& EquipmentQuery::listTypes() {
    static const QList<ListType> types{
        {QStringLiteral("设备状态"), QStringLiteral("usestatus"), QStringLiteral("F_useStatus"),
         QStringLiteral("设备状态")},
        {QStringLiteral("使用人员"), QStringLiteral("useemp"), QStringLiteral("F_useEmp"),
         QStringLiteral("使用人员")},
        {QStringLiteral("制单人员"), QStringLiteral("operemp"), QStringLiteral("F_OperEmp"),
         QStringLiteral("制单人员")},
    };
    return types;
}

const EquipmentQuery::SearchField* EquipmentQuery::searchField(const QString& caption) {
    for (const SearchField& f : searchFields()) {
        if (f.caption == caption)
            return &f;
    }
    return nullptr;
}

const EquipmentQuery::ListType* EquipmentQuery::listType(const QString& caption) {
    if (caption.isEmpty())
        return &listTypes().first();
    for (const ListType& t : listTypes()) {
        if (t.caption == caption)
            return &t;
    }
    return nullptr;
}

bool EquipmentQuery::isRootPath(const QString& path) {
    const QString p = path.trimmed();
    return p.isEmpty() || p == QStringLiteral("\\\\");
}

bool EquipmentQuery::isInSubtree(const QString& path, const QString& node) {
    if (node.endsWith(QLatin1Char('\\')))
        return path.startsWith(node, Qt::CaseInsensitive);
    return path.compare(node, Qt::CaseInsensitive) == 0 ||
           path.startsWith(node + QLatin1Char('\\'), Qt::CaseInsensitive);
}

SqlStatement EquipmentQuery::prefixCondition(const QString& column, const QString& typed) {
    const QString value = LikePattern::plain(typed);
    const QString like = QStringLiteral("%1 LIKE ?").arg(column) + LikePattern::escapeClause();
    if (value.isEmpty())
        return {like, {LikePattern::prefix(value)}};
    // The texts beginning with the value lie from the value up to the value followed by the last
    // character there is, whichever way the engine folds letter case: a range every engine answers
    // from the column's index (a server cannot read a LIKE on a text without regard to case from one).
    // The LIKE keeps the range exact.
    return {QStringLiteral("(%1 >= ? AND %1 < ? AND %2)").arg(column, like),
            {value, value + lastCharacter(), LikePattern::prefix(value)}};
}

SqlStatement EquipmentQuery::containsThroughValues(const QString& expression, const QString& column,
                                                   const QString& value) {
    // A value matches exactly when its rows do: the column's values that differ in letter case only are
    // one value to its index, its comparisons and LIKE alike.
    return {QStringLiteral("%1 IN (WITH RECURSIVE d(v) AS (SELECT min(%2) FROM SETs UNION ALL SELECT "
                           "(SELECT min(%2) FROM SETs WHERE %2 > d.v) FROM d WHERE d.v IS NOT NULL) "
                           "SELECT v FROM d WHERE v LIKE ?%3)")
                .arg(expression, column, LikePattern::escapeClause()),
            {LikePattern::contains(value)}};
}

SqlStatement EquipmentQuery::subtreeCondition(const QString& column, const QString& path) {
    if (path.endsWith(QLatin1Char('\\')))
        return prefixCondition(column, path);
    // From the path up to (not including) the path followed by "]" lie the path itself and the texts
    // beginning with it and going on with a character before "]"; of these the path and those going on
    // with a backslash are the node and the paths below it, since no character sorts between the two
    // and letters sort after both whatever their case. The range stands apart from the choice so that
    // every engine reads it from the column's index.
    return {QStringLiteral("(%1 >= ? AND %1 < ? AND (%1 = ? OR %1 >= ?))").arg(column),
            {path, path + QLatin1Char(']'), path, path + QLatin1Char('\\')}};
}

QList<EquipmentQuery::Condition>
EquipmentQuery::conditions(const EquipmentFilter& filter,
                           const std::function<QString(const QString&)>& column) {
    QList<Condition> list;
    const auto add = [&](const QString& name, const SqlStatement& condition,
                         Condition::Kind kind = Condition::Kind::Other, const QString& text = {}) {
        list.append({name, condition, kind, text});
    };
    const QString like = QStringLiteral(" LIKE ?") + LikePattern::escapeClause();

    const QString dept = filter.operatorDept.trimmed();
    if (dept.isEmpty())
        add(QString(), {QStringLiteral("1=1"), {}});
    else
        add(QStringLiteral("F_useDept"), subtreeCondition(column(QStringLiteral("F_useDept")), dept),
            Condition::Kind::Subtree, dept);

    if (const SearchField* field = searchField(filter.searchField)) {
        const QString value = filter.searchValue.trimmed();
        if (field->prefix)
            add(field->column, prefixCondition(column(field->column), value));
        else if (field->throughValues)
            add(field->column, containsThroughValues(column(field->column), field->column, value));
        else
            add(field->column, {column(field->column) + like, {LikePattern::contains(value)}});
    }
    if (!isRootPath(filter.typePath))
        add(QStringLiteral("F_type"), subtreeCondition(column(QStringLiteral("F_type")), filter.typePath),
            Condition::Kind::Subtree, filter.typePath);
    if (!isRootPath(filter.deptPath))
        add(QStringLiteral("F_useDept"),
            subtreeCondition(column(QStringLiteral("F_useDept")), filter.deptPath), Condition::Kind::Subtree,
            filter.deptPath);
    if (!filter.includeRetired)
        add(QStringLiteral("F_useFlag"), {column(QStringLiteral("F_useFlag")) + QStringLiteral(" = 0"), {}});
    if (!filter.listValue.isEmpty()) {
        if (const ListType* type = listType(filter.listType))
            add(type->column, {column(type->column) + QStringLiteral(" = ?"), {filter.listValue}},
                Condition::Kind::Equal, filter.listValue);
    }
    return list;
}

SqlStatement EquipmentQuery::ordered(const SqlStatement& list, const QString& orderBy) {
    return {list.text + QStringLiteral(" ORDER BY ") + orderBy, list.params};
}

SqlStatement EquipmentQuery::counting(const SqlStatement& list) {
    return {QStringLiteral("SELECT count(*) FROM (%1) AS listed").arg(list.text), list.params};
}

SqlStatement EquipmentQuery::statement(const EquipmentFilter& filter) {
    QStringList texts;
    QVariantList params;
    for (const Condition& c : conditions(filter, [](const QString& name) { return name; })) {
        texts << c.condition.text;
        params << c.condition.params;
    }
    return {QStringLiteral("SELECT * FROM SETs WHERE ") + texts.join(QStringLiteral(" AND ")), params};
}

std::optional<SqlStatement> EquipmentQuery::conditionsWithin(const EquipmentFilter& filter,
                                                             const QStringList& columns) {
    QStringList texts;
    QVariantList params;
    for (const Condition& c : conditions(filter, [](const QString& name) { return name; })) {
        if (!c.column.isEmpty() && !columns.contains(c.column, Qt::CaseInsensitive))
            return std::nullopt;
        texts << c.condition.text;
        params << c.condition.params;
    }
    return SqlStatement{texts.join(QStringLiteral(" AND ")), params};
}

SqlStatement EquipmentQuery::conditionsOn(const EquipmentFilter& filter, const QString& column,
                                          const QString& expression) {
    QStringList texts;
    QVariantList params;
    const auto written = [&](const QString& name) {
        return name.compare(column, Qt::CaseInsensitive) == 0 ? expression : name;
    };
    for (const Condition& c : conditions(filter, written)) {
        if (c.column.compare(column, Qt::CaseInsensitive) == 0) {
            texts << c.condition.text;
            params << c.condition.params;
        }
    }
    return {texts.join(QStringLiteral(" AND ")), params};
}

SqlStatement EquipmentQuery::orderBounds(const EquipmentFilter& filter, const QString& column) {
    if (Schema::sortKeyOf(QStringLiteral("SETs"), column).isEmpty())
        return conditionsOn(filter, column, QStringLiteral("%1"));
    // A text equal to the value has the value's key (texts that differ in letter case only share it);
    // the node's path and the paths continuing it with a backslash have keys from the path's key up to
    // the bound of the texts beginning with it.
    QStringList texts;
    QVariantList params;
    for (const Condition& c : conditions(filter, [](const QString& name) { return name; })) {
        if (c.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (c.kind == Condition::Kind::Equal) {
            texts << QStringLiteral("%1 = ?");
            params << ChineseCollation::sortKey(c.text);
        } else if (c.kind == Condition::Kind::Subtree) {
            texts << QStringLiteral("%1 >= ? AND %1 <= ?");
            params << ChineseCollation::sortKey(c.text) << ChineseCollation::prefixUpperBound(c.text);
        }
    }
    return {texts.join(QStringLiteral(" AND ")), params};
}

QString EquipmentQuery::sortableColumn(const QString& field) {
    const ColumnDef* column = Schema::table(QStringLiteral("SETs"))->column(field.trimmed());
    if (!column || column->name.toLower().contains(QStringLiteral("mem")))
        return {};
    return column->name;
}
