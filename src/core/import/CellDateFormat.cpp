/*
 * Converts spreadsheet serial day numbers into date and time text according to the kind of number
 * format a cell uses. ofBuiltIn sorts built-in format ids into kinds, and ofCode reads the letters
 * of a custom format code to do the same. text() then takes a number of days and one of those
 * kinds and writes ISO-like day and clock text. Two small helpers write the digits straight into a
 * fixed buffer.
 */
#include "import/CellDateFormat.h"

#include <QDateTime>

#include <cmath>

// Any id not listed below, including every custom-format id, is treated as a plain number, so
// callers must use ofCode for custom formats.
CellDateFormat::Kind CellDateFormat::ofBuiltIn(int id) {
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return Kind::Date;
    case 22:
        return Kind::DateTime;
    case 18:
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
    case 35:
    case 45:
    case 46:
    case 47:
    case 55:
    case 56:
        return Kind::Time;
    default:
        return Kind::Number;
    }
}

// The letters are lower-cased first, so "YYYY" and "yyyy" count alike. Example: "yyyy-mm-dd" gives
// Date, "h:mm" gives Time, and "0.00" gives Number.
CellDateFormat::Kind CellDateFormat::ofCode(const QString& code) {
    bool date = false;
    bool time = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // A backslash, underscore or asterisk takes the next character as a literal, so it is
            // skipped without being counted.
            ++i;
        } else if (c == u'[') {
            // [h], [mm] and [ss] are elapsed times; [Red], [$-804] and the like hold no letters that count.
            const qsizetype end = code.indexOf(u']', i);
            // An unclosed bracket takes the rest of the code as its inside. The bracket counts as
            // a time only when every letter inside is the same h, m or s: "[hh]" counts, "[Red]"
            // does not.
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty() && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's') &&
                inside.count(inside.at(0)) == inside.size())
                time = true;
            if (end < 0)
                break;
            // The loop's ++i then steps past the closing bracket.
            i = end;
        } else if (c == u';') {
            break; // the first section decides
        } else if (c == u'y' || c == u'd' || c == u'e' || c == u'g') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            // m alone is a month unless it follows hours or precedes seconds; either way it is a date part.
            date = date || !time;
        }
    }
    if (date && time)
        return Kind::DateTime;
    if (date)
        return Kind::Date;
    return time ? Kind::Time : Kind::Number;
}

namespace {

// The digits of a number of `count` places, from the right.
void putDigits(char16_t* at, int value, int count) {
    // The digits are filled from the right and padded with zeros: month 3 with a count of 2 gives
    // "03".
    for (int i = count - 1; i >= 0; --i, value /= 10)
        at[i] = char16_t(u'0' + value % 10);
}

// yyyy-MM-dd and hh:mm:ss as QDate::toString() and QTime::toString() write them, without reading a
// format for every cell.
QString dayText(const QDate& date) {
    // Only years of four digits fit the fixed buffer; any other year falls back to QDate's own
    // formatting.
    if (date.year() < 1000 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    char16_t text[10] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0};
    putDigits(text, date.year(), 4);
    putDigits(text + 5, date.month(), 2);
    putDigits(text + 8, date.day(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString timeText(const QTime& time) {
    char16_t text[8] = {0, 0, u':', 0, 0, u':', 0, 0};
    putDigits(text, time.hour(), 2);
    putDigits(text + 3, time.minute(), 2);
    putDigits(text + 6, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 8);
}

} // namespace

QString CellDateFormat::text(double days, Kind kind, bool system1904) {
    // Number kinds, NaN, infinities, negatives and days past the upper bound all give empty text.
    if (kind == Kind::Number || !std::isfinite(days) || days < 0 || days > 2958466)
        return {};
    qint64 whole = qint64(std::floor(days));
    // The fraction becomes whole seconds. With days = 45000.99999 the fraction is rounded to 86400
    // seconds, so the value carries into the next day at 00:00:00.
    qint64 seconds = qint64(std::llround((days - double(whole)) * 86400.0));
    if (seconds >= 86400) {
        ++whole;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (kind == Kind::Time)
        return timeText(time);
    QDate date;
    if (system1904)
        date = QDate(1904, 1, 1).addDays(whole);
    else if (whole >= 61)
        date = QDate(1899, 12, 30).addDays(whole);
    else if (whole >= 1)
        date = QDate(1899, 12, 31).addDays(whole == 60 ? 59 : whole);
    else
        return timeText(time);
    const QString day = dayText(date);
    // A DateTime whose seconds round to 0 is written as the date alone.
    if (kind == Kind::Date || seconds == 0)
        return day;
    return day + QLatin1Char(' ') + timeText(time);
}
