/*
 * Translates a display format into a spreadsheet number format. A blank display format means text
 * format; otherwise only the first two ;-separated sections are translated, each separately: text
 * before the first of 0 # , . becomes a quoted literal, that run of characters becomes an integer
 * part with optional decimals, and the text after it becomes a quoted literal again.
 */
#include "grid/SheetNumberFormat.h"

#include <QStringList>

namespace {

bool isPatternChar(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Literal text in spreadsheet notation: runs of characters in double quotes, a double quote itself
// escaped with a backslash.
QString quoted(const QString& literal) {
    // Quotes mark literal text; e.g. x"y becomes "x"\""y", and an empty literal gives an empty
    // result.
    QString out;
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            out += QLatin1Char('"') + run + QLatin1Char('"');
        run.clear();
    };
    for (const QChar c : literal) {
        if (c == QLatin1Char('"')) {
            flush();
            out += QStringLiteral("\\\"");
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

// The integer digits: at least minInteger zeros, with grouping written as "#,##0" (four places
// so that the separator sits between digit places).
QString integerPart(int minInteger, bool grouping) {
    // Without grouping, no required digit still gives "#" so the integer shows; two required
    // digits give "00".
    if (!grouping)
        return minInteger > 0 ? QString(minInteger, QLatin1Char('0')) : QStringLiteral("#");
    // At least four places so a comma fits: one required digit gives digits "###0" and "#,##0";
    // five give "00,000".
    const int places = std::max(minInteger, 4);
    const QString digits =
        QString(places - minInteger, QLatin1Char('#')) + QString(minInteger, QLatin1Char('0'));
    QString out;
    for (int i = 0; i < places; ++i) {
        if (i > 0 && (places - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString translateSection(const QString& section) {
    int i = 0;
    while (i < section.size() && !isPatternChar(section[i]))
        ++i;
    const QString prefix = section.left(i);
    bool fraction = false;
    bool grouping = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    // Only this first run counts; a comma after the point does not turn on grouping, and a 0 after
    // the point makes every decimal up to it required: ".#0" gives two required decimals.
    for (; i < section.size() && isPatternChar(section[i]); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('.')) {
            fraction = true;
        } else if (c == QLatin1Char(',')) {
            grouping = grouping || !fraction;
        } else if (fraction) {
            ++maxDecimals;
            if (c == QLatin1Char('0'))
                minDecimals = maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++minInteger;
        }
    }
    QString out = quoted(prefix) + integerPart(minInteger, grouping);
    if (maxDecimals > 0)
        out += QLatin1Char('.') + QString(minDecimals, QLatin1Char('0')) +
               QString(maxDecimals - minDecimals, QLatin1Char('#'));
    // Everything after the run, pattern characters included, is literal: "0.00 kg" gives 0.00"
    // kg".
    return out + quoted(section.mid(i));
}

} // namespace

QString SheetNumberFormat::fromDisplayFormat(const QString& displayFormat) {
    if (displayFormat.trimmed().isEmpty())
        return textFormat();
    // Like the display, only the positive and the negative section count.
    QStringList sections = displayFormat.split(QLatin1Char(';')).mid(0, 2);
    for (QString& section : sections)
        section = translateSection(section);
    return sections.join(QLatin1Char(';'));
}
