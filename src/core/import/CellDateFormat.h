#pragma once

#include <QString>

// What a workbook's number format makes of a number: the number itself, or a date, a date with a
// time of day, or a time (a spreadsheet stores all of them as numbers of days). Built-in formats are
// known by their ids (including the Chinese date formats of ids 27-36 and 50-58); custom formats by
// the date and time letters they hold outside quotes, escapes and brackets.
class CellDateFormat {
public:
    enum class Kind { Number, Date, DateTime, Time };

    static Kind ofBuiltIn(int id);
    static Kind ofCode(const QString& code);

    // The text of a number of days as the kind shows it: yyyy-MM-dd, yyyy-MM-dd hh:mm:ss or hh:mm:ss
    // (a date and time whose time is midnight reads as the date alone). Days count from 1899-12-30,
    // or from 1904-01-01 in a workbook using the 1904 date system; the first 60 days of the 1900
    // system are those of a calendar that has a 29 February 1900. Empty for a number no date has.
    static QString text(double days, Kind kind, bool system1904);
};
