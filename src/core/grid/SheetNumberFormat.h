#pragma once

#include <QString>

// The spreadsheet number format that shows numbers as a display format of this system does. The
// display notation ("0" a digit, "#" an optional digit, "," grouping anywhere before the point, "."
// the point, anything else literal, ";" between the positive and the negative section) becomes
// spreadsheet notation: grouping as "#,##0", literal text in double quotes. A blank display format
// gives the text format "@".
class SheetNumberFormat {
public:
    static QString fromDisplayFormat(const QString& displayFormat);
    static QString textFormat() { return QStringLiteral("@"); }
};
