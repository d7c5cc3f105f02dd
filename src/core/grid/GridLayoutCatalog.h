#pragma once

#include "grid/GridColumn.h"

#include <QString>
#include <QStringList>

// The grids whose column layout the organisation can tailor, each with the columns it was designed
// with. A new database receives these columns as its stored layouts, and a window falls back on them
// when its layout has no stored rows, so they are the one description of every grid's default columns.
class GridLayoutCatalog {
public:
    // Every layout name, lower case.
    static QStringList layoutNames();

    // The designed columns of the layout in display order; empty for an unknown name. The name is
    // matched without regard to case.
    static GridColumns designed(const QString& layoutName);
};
