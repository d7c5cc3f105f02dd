#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

// One accessory or document row of an item: its keys and the values of its columns by the column
// name its kind gives (texts as QString, numbers as double, dates as QDate; a date that is not set is
// an invalid QDate).
struct DetailRecord {
    qint64 id = 0;     // F_ID; 0 for a row not yet saved
    qint64 mainId = 0; // F_mainID, the item's link key
    QVariantMap values;

    QString text(const QString& column) const { return values.value(column).toString(); }
    double number(const QString& column) const { return values.value(column).toDouble(); }
    QDate date(const QString& column) const { return values.value(column).toDate(); }
};
