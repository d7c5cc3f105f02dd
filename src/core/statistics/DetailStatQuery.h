#pragma once

#include "db/SqlStatement.h"
#include "statistics/DetailStatKind.h"

#include <QDate>
#include <QList>
#include <QString>

// The statements of a detail statistics window: its rows under the filters the operator set, each
// value bound and taken literally, computed read-only in one statement.
//
// Event kinds list their table's rows ("SELECT * FROM <table> WHERE ..."); maintenance and repairs
// only of equipment in use. An operator restricted to a department sees the records of equipment
// used in that department or below it. A date range on a date that may be unset (a repair not
// completed, a change not approved) leaves the unset ones out.
//
// The parts movements are every receipt (F_kind 1, F_flag "进货"), return (2, "退货"), maintenance use
// (3, "保养") and repair use (4, "维修"),
// with the part's catalogue columns where the catalogue still holds its code; returns and uses count
// negative. The parts stock is one row per catalogue part: its stock and stock value (stock times
// purchase price), receipts and returns as stored, and both uses as negative sums.
class DetailStatQuery {
public:
    // One filter's setting, in the order of the kind's filters: the dates of a date filter (each used
    // when set), the text of the others (used when not blank after trimming).
    struct Value {
        bool fromSet = false;
        QDate from;
        bool toSet = false;
        QDate to;
        QString text;
    };

    DetailStatQuery(const DetailStatKind& kind, const QList<Value>& values, const QString& operatorDept);

    // The rows without an order clause.
    SqlStatement statement() const;
    // The rows in the kind's order.
    SqlStatement ordered() const;
    // The parts used of one record of a kind with a detail grid, with the record's F_mainID to bind.
    static QString detailStatement(const DetailStatKind& kind);

private:
    SqlStatement conditions() const;
    QString source() const;

    const DetailStatKind& m_kind;
    QList<Value> m_values;
    QString m_operatorDept;
};
