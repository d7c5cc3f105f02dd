/*
 * Turns a value and a format code into printed text. text() sends null values and empty formats to
 * plain() and "D" to DateText. Everything else goes through NumberFormat once the value is seen to
 * be a number; a value that is not a number falls back to plain().
 */
#include "report/ReportValueFormat.h"

#include "app/DateText.h"
#include "app/NumberFormat.h"

#include <QDate>
#include <QDateTime>

namespace {

// Numeric types count as numbers, and so do strings that parse once trimmed: " 12.5 " gives 12.5.
// Bools and dates do not.
bool isNumber(const QVariant& value, double* number) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *number = value.toDouble();
        return true;
    case QMetaType::QString: {
        bool ok = false;
        *number = value.toString().trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

} // namespace

QString ReportValueFormat::plain(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits print 0.1 as "0.1" rather than with a binary rounding tail.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
}

QString ReportValueFormat::text(const QVariant& value, const QString& format) const {
    if (format.isEmpty() || value.isNull())
        return plain(value);
    // "D" is checked before the number test, so it applies to values of any type.
    if (format == QStringLiteral("D"))
        return DateText::display(value);
    double number = 0;
    // A text such as "abc" with the format "0.00" prints as "abc", and a bool still prints as 是 or
    // 否.
    if (!isNumber(value, &number))
        return plain(value);
    if (format == QStringLiteral("A"))
        return NumberFormat::format(number, m_quantity);
    if (format == QStringLiteral("B"))
        return NumberFormat::format(number, m_money);
    if (format == QStringLiteral("C"))
        return NumberFormat::format(number, m_unitPrice);
    return NumberFormat::format(number, format);
}
