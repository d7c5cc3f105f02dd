#pragma once

#include "grid/GridColumn.h"

#include <QString>

#include <optional>

class DataServices;

// Grid layouts kept in cfg_Grid, one row per column under the layout's name, shared by every
// workstation. The rows come with the database: saving only updates the rows a layout already has.
class GridLayoutStore {
public:
    explicit GridLayoutStore(DataServices& services);

    // The layout's columns in their stored order, from the rows with a field name. Without such rows
    // the result is empty and the grid keeps the columns it was designed with. A failure shows
    // "操作失败，请检查数据连接... " as an error.
    std::optional<GridColumns> load(const QString& layoutName);

    // Stores each column's title, width, visibility, read-only flag, format, footer, alignment and
    // position in the row of its field under the layout's name (lower-cased). A column whose field has
    // no row is not saved. A failing column shows the error and the others are still saved.
    void save(const QString& layoutName, const GridColumns& columns);

private:
    DataServices& m_services;
};
