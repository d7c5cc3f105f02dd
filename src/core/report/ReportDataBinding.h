#pragma once

#include "db/SqlStatement.h"

#include <QString>

// A dataset a template refers to by name ("frxMain", "frxDM", ...), bound to a statement. A detail
// dataset names its master dataset and the master's key field: its statement ends with one more "?"
// parameter, given the key of each master row in turn, so its rows follow the master's current row.
struct ReportDataBinding {
    QString name;
    SqlStatement statement;
    QString masterDataSet;
    QString masterKeyField;

    bool isDetail() const { return !masterDataSet.isEmpty(); }
};
