/*
 * Turns raw cell values into grid text. number() decides what counts as a number, and text()
 * formats numbers by the column's format. text() also blanks dates before the first shown date and
 * writes date types in fixed forms. singleLine() flattens memo text.
 */
#include "grid/GridCellText.h"

#include "app/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

// The first date a grid shows; earlier dates are shown empty.
const QDate firstShownDate(1901, 8, 14);

bool isIntegerType(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumericType(const QVariant& value) {
    return isIntegerType(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The date a value holds: a date, a date and time, or a text stored as "yyyy-MM-dd" (a time may
// follow). Invalid for anything else.
QDate dateOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() != QMetaType::QString)
        return {};
    // Only a whole text in this form counts; its first ten characters are the date part parsed
    // below.
    static const QRegularExpression stored(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(?:[ T]\\d{2}:\\d{2}(?::\\d{2})?)?$"));
    const QString text = value.toString().trimmed();
    return stored.match(text).hasMatch() ? QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"))
                                         : QDate();
}

} // namespace

std::optional<double> GridCellText::number(const QVariant& value, const QString& displayFormat) {
    if (value.isNull())
        return std::nullopt;
    if (isNumericType(value))
        return value.toDouble();
    // A numeric text counts as a number only in a column with a display format; without one, e.g.
    // "12.5" stays text.
    if (value.typeId() != QMetaType::QString || displayFormat.trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString GridCellText::text(const QVariant& value, const QString& displayFormat) {
    if (value.isNull())
        return {};
    if (const std::optional<double> n = number(value, displayFormat)) {
        // An integer in a column without a format shows its own digits instead of going through
        // NumberFormat.
        if (displayFormat.trimmed().isEmpty() && isIntegerType(value))
            return value.toString();
        return NumberFormat::format(*n, displayFormat);
    }
    // The cut-off applies to date values and to texts in the stored date form; texts in other
    // forms are shown as they are.
    const QDate date = dateOf(value);
    if (date.isValid() && date < firstShownDate)
        return {};
    // A text date that passed the check is shown as stored, not reformatted.
    if (value.typeId() == QMetaType::QDate)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return value.toString();
}

QString GridCellText::singleLine(QString text) {
    // The CR LF pair is replaced first so it becomes one blank, not two: "a\r\nb" gives "a b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
