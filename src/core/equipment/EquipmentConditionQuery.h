#pragma once

#include "db/SqlStatement.h"
#include "equipment/EquipmentConditions.h"

// The statement of the equipment query dialog: every item of SETs that meets all the conditions.
// The operator's department restriction comes first and is never left out; then the text boxes in the
// dialog's order, the use choice and the two date ranges. Every value is bound and trimmed; text
// patterns match what was typed literally. A type or department text that is a tree path (beginning
// with the root's two backslashes) selects that node and the nodes below it; other type texts match
// anywhere in the path and other department texts at its beginning.
class EquipmentConditionQuery {
public:
    // "SELECT * FROM SETs WHERE ..." with its parameters, without an order clause.
    static SqlStatement statement(const EquipmentConditions& conditions);
};
