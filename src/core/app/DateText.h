#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Dates as the database stores them ("yyyy-MM-dd" text) and as the windows show them. An optional
// date that is not set is stored as 1900-08-14; any date before 1901-08-14 is shown empty.
namespace DateText {

QDate noDate();          // 1900-08-14
QString noDateText();    // "1900-08-14"
QDate openEnd();         // 3000-08-14, the open upper end of date filters
QString storageFormat(); // "yyyy-MM-dd"

// The stored text of a date; an invalid date gives the no-date text.
QString toStorage(const QDate& date);
// The date of a stored value (QDate, QDateTime or "yyyy-MM-dd" text, also with a time appended).
QDate fromStorage(const QVariant& value);
// True when the value stands for no date: empty, unreadable or before 1901-08-14.
bool isEmptyDate(const QVariant& value);
// The text a window shows: empty for no date, otherwise "yyyy-MM-dd".
QString display(const QVariant& value);

// The heading of a date range: "统计日期：自 " + from + " 至 " + to, where an unticked from reads
// "启用系统", an unticked to "记帐最后一天", and a ticked date "yyyy年MM月dd日".
QString statRangeText(const QDate& from, bool fromTicked, const QDate& to, bool toTicked);

} // namespace DateText
