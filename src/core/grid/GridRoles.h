#pragma once

#include <Qt>

// Roles through which a grid's source model tells the grid more than the cell values.
namespace GridRoles {

enum Role {
    // headerData(section, Qt::Horizontal, FieldNameRole): the field name of the model column.
    FieldNameRole = Qt::UserRole + 1,
    // headerData(section, Qt::Horizontal, ColumnSumRole): the sum of the column over all rows when the
    // model knows it (for example computed by SQL); invalid when the grid must add the rows itself.
    ColumnSumRole,
};

} // namespace GridRoles
