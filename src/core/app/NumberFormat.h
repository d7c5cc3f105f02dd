#pragma once

#include <QString>

// Number display formats in the notation the system stores and shows: sections separated by ";"
// (positive;negative), "0" a mandatory digit, "#" an optional digit, "," thousands grouping,
// "." the decimal point, anything else (such as "￥" or "-") printed literally.
class NumberFormat {
public:
    enum Kind { Quantity = 1, Money = 2, UnitPrice = 3 };

    // The format for the number of decimal places: Quantity "0." + d × "#"; Money and UnitPrice
    // "￥,0." + d characters of which the first two are "0" and the rest "#"; other kinds empty.
    static QString make(int decimals, int kind);

    // The number formatted by the format; an empty format gives the plain shortest text.
    static QString format(double value, const QString& format);
};
