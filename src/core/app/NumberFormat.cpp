/*
 * Builds and applies the stored number format notation. make() writes formats for a decimal count;
 * format() picks the positive or negative section, parse() turns it into a Pattern, and apply()
 * renders the magnitude with it. Negative decimals count as zero, so Quantity with -1 gives "0.".
 */
#include "app/NumberFormat.h"

#include <QStringList>

#include <cmath>

QString NumberFormat::make(int decimals, int kind) {
    const int d = std::max(decimals, 0);
    switch (kind) {
    case Quantity:
        return QStringLiteral("0.") + QString(d, QLatin1Char('#'));
    case Money:
    case UnitPrice: {
        QString digits;
        // For Money with 3 decimals this gives "00#", so the format is "￥,0.00#".
        for (int i = 0; i < d; ++i)
            digits += i < 2 ? QLatin1Char('0') : QLatin1Char('#');
        return QStringLiteral("￥,0.") + digits;
    }
    default:
        return {};
    }
}

namespace {

struct Pattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

bool isPatternChar(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Text before the first pattern character is the prefix and text after the pattern run is the
// suffix. Commas after the point are ignored, and minDecimals is the position of the last
// fractional "0". "￥,0.00#" gives prefix "￥", grouping, minInteger 1, minDecimals 2 and
// maxDecimals 3.
Pattern parse(const QString& section) {
    Pattern p;
    int i = 0;
    while (i < section.size() && !isPatternChar(section[i]))
        p.prefix += section[i++];
    bool fraction = false;
    for (; i < section.size() && isPatternChar(section[i]); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('.')) {
            fraction = true;
        } else if (c == QLatin1Char(',')) {
            if (!fraction)
                p.grouping = true;
        } else if (fraction) {
            ++p.maxDecimals;
            if (c == QLatin1Char('0'))
                p.minDecimals = p.maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++p.minInteger;
        }
    }
    p.suffix = section.mid(i);
    return p;
}

QString groupDigits(const QString& digits) {
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Rounds to maxDecimals, drops trailing zeros down to minDecimals, and drops a lone "0" integer
// when no integer digit is required. 1234.5 with "￥,0.00#" goes "1234.500", then fraction "50",
// then integer "1,234", giving "￥1,234.50".
QString apply(double magnitude, const Pattern& p) {
    QString text = QString::number(magnitude, 'f', p.maxDecimals);
    QString integer = text;
    QString fraction;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        integer = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (integer == QStringLiteral("0") && p.minInteger == 0)
        integer.clear();
    while (integer.size() < p.minInteger)
        integer.prepend(QLatin1Char('0'));
    if (p.grouping)
        integer = groupDigits(integer);
    QString body = integer;
    if (!fraction.isEmpty() || p.maxDecimals == 0 || p.minDecimals > 0)
        body += QLatin1Char('.') + fraction;
    // With no decimals allowed, the point added above is chopped again, so 3.7 with "0" gives "4".
    if (p.maxDecimals == 0 && fraction.isEmpty())
        body.chop(1);
    return p.prefix + body + p.suffix;
}

} // namespace

// NaN gives empty text and a blank format gives up to 15 significant digits. A negative value with
// a second section is shown through that section without a minus; otherwise a minus goes before
// the first section's result, so -5 with "0.##" gives "-5".
QString NumberFormat::format(double value, const QString& format) {
    if (std::isnan(value))
        return {};
    if (format.trimmed().isEmpty())
        return QString::number(value, 'g', 15);
    const QStringList sections = format.split(QLatin1Char(';'));
    const bool negative = value < 0;
    if (negative && sections.size() > 1)
        return apply(-value, parse(sections.at(1)));
    const QString text = apply(std::fabs(value), parse(sections.at(0)));
    return negative ? QLatin1Char('-') + text : text;
}
