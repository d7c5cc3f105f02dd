#pragma once

#include "report/ReportObject.h"

#include <QList>
#include <QString>

// A horizontal strip of a report that the engine places on pages as a whole; a band is never split
// across pages.
//
// Data bands print once per row of their dataset: master data for the rows of its dataset, detail
// data for the rows of its dataset that belong to the current row of its parent band (a master data
// band or another detail band). A detail header and footer print before and after the rows of one
// detail band under one parent row. Group headers and footers print when the value of the header's
// condition changes between master rows; a group footer names its header.
struct ReportBand {
    enum class Type {
        ReportTitle,
        PageHeader,
        ColumnHeader,
        GroupHeader,
        MasterData,
        DetailHeader,
        DetailData,
        DetailFooter,
        GroupFooter,
        Summary,
        PageFooter,
    };

    Type type = Type::MasterData;
    QString name;
    double height = 10; // millimetres
    QList<ReportObject> objects;

    // Data bands: the dataset whose rows the band prints. Detail bands: the band of the rows they
    // belong to. Detail headers and footers: their detail band. Group footers: their group header.
    QString dataSet;
    QString parent;
    // Group headers: the expression whose value starts a new group when it changes.
    QString condition;

    // Data bands: each row starts a new page (cards and forms). Group headers: each group does.
    bool startNewPage = false;
    // Master data: a row and its detail rows go to the next page together when they do not fit.
    bool keepTogether = false;
    // Column and group headers: printed again at the top of each following page.
    bool reprintOnNewPage = false;
    // Page header and footer: printed on the first and on the last page.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    // Data bands: rows placed side by side, `columns` to a line, each `columnWidth` wide plus `columnGap`
    // (labels on a sheet); 1 places one row per line across the page.
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;

    bool isDataBand() const { return type == Type::MasterData || type == Type::DetailData; }
    bool operator==(const ReportBand&) const = default;
};
