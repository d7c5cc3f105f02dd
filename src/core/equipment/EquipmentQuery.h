#pragma once

#include "db/SqlStatement.h"
#include "equipment/EquipmentFilter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The statement of the equipment list for a filter. Conditions come in a fixed order: the operator's
// department restriction first (it is never left out), then the search field, the type node, the
// department node, retired items, and the value list. Every value is bound; text patterns match what
// the operator typed literally.
//
// A tree node selects itself and the nodes below it: paths equal to the node's path or beginning with
// it followed by a backslash. A sibling whose name merely begins with the node's name (path
// "\\机床附件" for the node "\\机床") is not included.
class EquipmentQuery {
public:
    struct SearchField {
        QString caption;
        QString column;
        bool prefix; // true: texts beginning with the value; false: texts containing it
        // For a search of texts containing the value: the column holds few distinct values and has an
        // index leading with it, so its matching values are found first and their rows through the index.
        bool throughValues = false;
    };
    struct ListType {
        QString caption;
        QString codeList;   // t_code.F_type of the values offered
        QString column;     // the SETs column a chosen value must equal
        QString valueTitle; // title of the value list's name column
    };

    // The search bar's fields, in the order the drop-down offers them.
    static const QList<SearchField>& searchFields();
    // The value list's types, the default ("设备状态") first.
    static const QList<ListType>& listTypes();
    static const SearchField* searchField(const QString& caption); // nullptr when unknown
    static const ListType* listType(const QString& caption);       // empty caption = the default

    // "SELECT * FROM SETs WHERE ..." with its parameters, without an order clause.
    static SqlStatement statement(const EquipmentFilter& filter);

    // The list statement in the order of an ORDER BY list ("F_code, F_ID").
    static SqlStatement ordered(const SqlStatement& list, const QString& orderBy);
    // The statement that counts the rows of a list statement.
    static SqlStatement counting(const SqlStatement& list);

    // The filter's conditions joined by AND when every one of them reads only the columns given (the
    // operator's unrestricted department reads none); nullopt when one reads another column.
    static std::optional<SqlStatement> conditionsWithin(const EquipmentFilter& filter,
                                                        const QStringList& columns);

    // The statement's conditions that concern the column alone, joined by AND and written with the
    // column spelt as `expression`; empty when there are none. Every row the statement selects meets
    // them, so they may narrow a walk along the column's index.
    static SqlStatement conditionsOn(const EquipmentFilter& filter, const QString& column,
                                     const QString& expression);

    // Conditions every row of the filter's statement meets, on what the list orders by when sorted by
    // the column: the column itself (conditionsOn) or, for a text with a sort key, that key, with "%1"
    // where it goes. A tree node and a chosen value of the column bound its key to the range of the
    // keys of its texts. They may narrow a walk along the index of what the list orders by.
    static SqlStatement orderBounds(const EquipmentFilter& filter, const QString& column);

    // The condition "the column's text begins with the value" (without regard to letter case, the value
    // taken literally), written so that the column's index answers it.
    static SqlStatement prefixCondition(const QString& column, const QString& value);
    // The last character there is (U+10FFFF): a text beginning with a value and going on with any other
    // character sorts before the value followed by it.
    static QString lastCharacter() { return QString::fromUcs4(U"\U0010FFFF", 1); }

    // The condition "the column's text contains the value" (without regard to letter case, the value
    // taken literally), answered through the column's index: its distinct values are listed one step
    // along the index each, those containing the value kept, and their rows read through the index.
    static SqlStatement containsThroughValues(const QString& expression, const QString& column,
                                              const QString& value);

    // The condition "the column holds the node's path or a path below it". A path ending with a
    // backslash (the root "\\") selects every path that begins with it.
    static SqlStatement subtreeCondition(const QString& column, const QString& path);

    // Whether the path is the node's path or lies below it, as subtreeCondition() decides.
    static bool isInSubtree(const QString& path, const QString& node);

    // True for an empty path and for a tree's root ("\\"), which select nothing.
    static bool isRootPath(const QString& path);

    // The SETs column the list sorts by when asked to sort by the field: the column's name as the schema
    // spells it, or empty when the field is no column or is a memo column (name containing "mem"),
    // which never sorts.
    static QString sortableColumn(const QString& field);

private:
    struct Condition {
        QString column; // the one column the condition reads; empty for none
        SqlStatement condition;
        // What it keeps of the column: texts equal to `text`, a tree node's path and the paths below
        // it, or something else.
        enum class Kind { Other, Equal, Subtree } kind = Kind::Other;
        QString text;
    };
    // The filter's conditions in their fixed order, each column spelt as `column` gives it.
    static QList<Condition> conditions(const EquipmentFilter& filter,
                                       const std::function<QString(const QString&)>& column);
};
