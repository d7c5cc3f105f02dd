/*
 * Converts dates between their stored "yyyy-MM-dd" text, QDate values and the texts windows show,
 * treating unset or very early dates as empty.
 */
#include "app/DateText.h"

#include <QDateTime>

QDate DateText::noDate() {
    return QDate(1900, 8, 14);
}
QString DateText::noDateText() {
    return QStringLiteral("1900-08-14");
}
QDate DateText::openEnd() {
    return QDate(3000, 8, 14);
}
QString DateText::storageFormat() {
    return QStringLiteral("yyyy-MM-dd");
}

QString DateText::toStorage(const QDate& date) {
    return date.isValid() ? date.toString(storageFormat()) : noDateText();
}

// QDate and QDateTime values are used as they are; anything else is trimmed and only its first ten
// characters are parsed, so a time after the date is ignored, and unreadable text gives an invalid
// QDate.
QDate DateText::fromStorage(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    return QDate::fromString(text.left(10), storageFormat());
}

bool DateText::isEmptyDate(const QVariant& value) {
    const QDate date = fromStorage(value);
    // noDate() falls before this bound, so a stored unset date counts as empty just like an
    // invalid one.
    return !date.isValid() || date < QDate(1901, 8, 14);
}

QString DateText::display(const QVariant& value) {
    return isEmptyDate(value) ? QString() : fromStorage(value).toString(storageFormat());
}

// An unticked end shows its fixed text whatever date was passed in.
QString DateText::statRangeText(const QDate& from, bool fromTicked, const QDate& to, bool toTicked) {
    const QString format = QStringLiteral("yyyy年MM月dd日");
    const QString fromText = fromTicked ? from.toString(format) : QStringLiteral("启用系统");
    const QString toText = toTicked ? to.toString(format) : QStringLiteral("记帐最后一天");
    return QStringLiteral("统计日期：自 ") + fromText + QStringLiteral(" 至 ") + toText;
}
