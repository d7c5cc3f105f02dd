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
    // headerData(0, Qt::Vertical, ReadErrorRole): why reading the rows failed (the engine's text), for
    // a model that reads its rows as they are asked for; invalid while reading goes well. Rows asked
    // for after a failure read as empty, so whoever copies the rows must ask this before trusting them.
    ReadErrorRole,
};

} // namespace GridRoles
