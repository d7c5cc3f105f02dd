#pragma once

#include <QList>
#include <QString>

// One column of a data grid as the layouts store it: the field it shows, its title (always centred),
// width in pixels, visibility, whether cells can be edited, the display format of cells and footer,
// the footer (none, a fixed text or the column's sum) and the alignment of cells and footer.
struct GridColumn {
    enum Footer { NoFooter = 0, FixedText = 1, Sum = 2 };
    enum Alignment { DefaultAlignment = -1, Left = 0, Centre = 1, Right = 2 };

    QString field;
    QString caption;
    int width = 80;
    bool visible = true;
    bool readOnly = false;
    QString displayFormat;
    QString footerValue;
    int footerType = NoFooter;
    int alignment = DefaultAlignment;

    bool operator==(const GridColumn&) const = default;
};

// The columns of a grid in display order.
using GridColumns = QList<GridColumn>;
