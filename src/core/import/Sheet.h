#pragma once

#include "import/SheetRow.h"

#include <QList>
#include <QString>
#include <QStringList>

// One sheet of a spreadsheet read for import: its name, the column headings (the first row, each
// unique) and the data rows below them that hold anything, in sheet order.
struct Sheet {
    QString name;
    QStringList headings;
    QList<SheetRow> rows;

    // The column of the heading, or -1.
    int column(const QString& heading) const { return int(headings.indexOf(heading)); }
};
