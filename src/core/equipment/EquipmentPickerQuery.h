#pragma once

#include "db/SqlStatement.h"
#include "grid/GridColumn.h"

#include <QString>

// The list of the equipment picker: items in use only, within the operator's department, narrowed by
// the picker's search boxes and its type node, in code order; and the columns the list shows.
class EquipmentPickerQuery {
public:
    struct Filter {
        QString operatorDept; // the department path the operator is restricted to; blank = unrestricted
        QString code;         // codes beginning with it
        QString name;         // names containing it
        QString jsCode;       // machine numbers containing it
        QString typePath;     // the chosen type node with the nodes below it; empty or the root = any

        bool operator==(const Filter&) const = default;
    };

    // "SELECT * FROM SETs WHERE ... ORDER BY F_code, F_type" with its parameters. Texts are trimmed and
    // matched literally.
    static SqlStatement statement(const Filter& filter);

    // The list's columns, with "合  计" under the first and the sums of value, quantity and amount.
    static GridColumns columns();
};
