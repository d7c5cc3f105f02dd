#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

// One row of a table as an edit form and its store handle it: the key and the values of the columns
// by the name the schema gives them (texts as QString, numbers as double, keys as qint64, flags as
// bool, dates as QDate; a date that is not set is an invalid QDate).
struct TableRecord {
    qint64 id = 0;      // F_ID; 0 for a row not yet saved
    qint64 version = 0; // the row version it was read with
    QVariantMap values;

    QString text(const QString& column) const { return values.value(column).toString(); }
    double number(const QString& column) const { return values.value(column).toDouble(); }
    qint64 integer(const QString& column) const { return values.value(column).toLongLong(); }
    bool flag(const QString& column) const { return values.value(column).toBool(); }
    QDate date(const QString& column) const { return values.value(column).toDate(); }
    void set(const QString& column, const QVariant& value) { values.insert(column, value); }
};
