/*
 * Normalises spreadsheet texts by column type. check() trims the text, lets an empty one through
 * and hands numbers, dates and flags to the helpers below; text columns are only length-checked.
 * Every path returns one of three kinds of Result: refused with a reason quoting the trimmed text,
 * the default Result when the text is stored as given, or changed with the text to store.
 */
#include "import/ImportValue.h"

#include "app/DecimalText.h"

#include <QDate>
#include <QRegularExpression>

namespace {

ImportValue::Result refused(const QString& reason) {
    return {false, false, {}, reason};
}

// The text to store instead of the one given, or nothing to change when they are the same.
ImportValue::Result accepted(QStringView given, QStringView stored) {
    // Comparing sizes is enough because every caller passes a stored text that is the given one
    // trimmed or with characters removed: given " 12 " and stored "12" differ in size, so "12"
    // comes back changed.
    if (given.size() == stored.size())
        return {};
    return {true, true, stored.toString(), {}};
}

ImportValue::Result number(QStringView given, QStringView text, bool whole) {
    QString digits;
    QStringView plain = text;
    if (text.contains(u',') || text.contains(u' ')) {
        // digits owns the stripped copy so plain can view it: "1,234.5" becomes "1234.5".
        digits = text.toString().remove(QLatin1Char(',')).remove(QLatin1Char(' '));
        plain = digits;
    }
    bool ok = false;
    const double value = DecimalText::read(plain, &ok);
    // An infinite or not-a-number value is refused even when DecimalText reads it.
    if (!ok || !std::isfinite(value))
        return refused(QStringLiteral("“%1”不是数字").arg(text));
    // "3.0" passes a whole-number column and is kept as "3.0"; "3.5" is refused.
    if (whole && value != std::floor(value))
        return refused(QStringLiteral("“%1”不是整数").arg(text));
    return accepted(given, plain);
}

// Callers keep the range inside text; the date check tests the length of 10 before calling this.
bool digitsAt(QStringView text, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    return true;
}

ImportValue::Result date(QStringView given, QStringView text) {
    // The stored form itself, the common case, without the pattern.
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-' && digitsAt(text, 0, 4) &&
        digitsAt(text, 5, 2) && digitsAt(text, 8, 2)) {
        // Reads the digits already checked above, so there is no parse failure to handle.
        const auto digits = [text](qsizetype from, qsizetype count) {
            int value = 0;
            for (qsizetype i = from; i < from + count; ++i)
                value = value * 10 + (text.at(i).unicode() - u'0');
            return value;
        };
        // A day or month out of range fails QDate, and the text is refused without trying the
        // pattern, which would fail on the same numbers.
        if (QDate(digits(0, 4), digits(5, 2), digits(8, 2)).isValid())
            return accepted(given, text);
        return refused(QStringLiteral("“%1”不是日期").arg(text));
    }
    // Captures come in pairs per style: 2 and 3 for dashes, 4 and 5 for slashes, 6 and 7 for dots,
    // 8 and 9 for 年月日. A time after a space or T is matched but not captured, so it is dropped.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})(?:-(\\d{1,2})-(\\d{1,2})|/(\\d{1,2})/(\\d{1,2})|\\.(\\d{1,2})\\.(\\d{1,2})|"
                       "年(\\d{1,2})月(\\d{1,2})日)(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (match.hasMatch()) {
        // Only the matched alternative has non-empty captures, so at most one pair builds a date;
        // an invalid date falls through to refusal.
        for (int group = 2; group <= 8; group += 2) {
            if (match.capturedLength(group) == 0)
                continue;
            const QDate value(match.captured(1).toInt(), match.captured(group).toInt(),
                              match.captured(group + 1).toInt());
            if (value.isValid())
                return {true, true, value.toString(QStringLiteral("yyyy-MM-dd")), {}};
        }
    }
    return refused(QStringLiteral("“%1”不是日期").arg(text));
}

ImportValue::Result flag(QStringView text) {
    // true and false compare without regard to case, the other forms exactly; check() has already
    // trimmed the text.
    if (text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"是")
        return {true, true, QStringLiteral("1"), {}};
    if (text == u"0" || text.compare(u"false", Qt::CaseInsensitive) == 0 || text == u"否")
        return {true, true, QStringLiteral("0"), {}};
    return refused(QStringLiteral("“%1”不是“是”或“否”").arg(text));
}

} // namespace

ImportValue::Result ImportValue::check(const ColumnDef& column, QStringView text) {
    const QStringView trimmed = text.trimmed();
    // Because accepted() compares sizes, "   " comes back changed to empty and "" comes back
    // unchanged.
    if (trimmed.isEmpty())
        return accepted(text, trimmed);
    switch (column.type) {
    case ColumnType::Double:
        return number(text, trimmed, false);
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return number(text, trimmed, true);
    case ColumnType::Date:
        return date(text, trimmed);
    case ColumnType::Boolean:
        return flag(trimmed);
    case ColumnType::Text:
        // A length of 0 or below means no limit; the trimmed size is compared, so blanks around
        // the text never count against it.
        if (column.length > 0 && trimmed.size() > column.length)
            return refused(QStringLiteral("长度超过 %1 个字符").arg(column.length));
        return {};
    // Columns of any other type take the text as given.
    default:
        return {};
    }
}
