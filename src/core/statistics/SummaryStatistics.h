#pragma once

#include "db/SqlStatement.h"

#include <QDate>
#include <QList>
#include <QString>

// Equipment counted and totalled by one attribute over a range of start-of-use dates: one row per
// value of the attribute (an empty or missing value is one row of its own, with an empty name) holding
// F_name, F_num (the number of items), F_OriginValue, F_SZ1 and F_totalPrice (their sums). The
// register is counted whatever department the operator is restricted to.
class SummaryStatistics {
public:
    struct Grouping {
        QString caption;
        QString column;
    };
    struct Conditions {
        int grouping = 0;
        bool fromSet = false; // an unset end adds no condition
        QDate from;
        bool toSet = false;
        QDate to;
        bool includeRetired = false;
    };

    // "设备类型", "使用部门", "设备状态", "使用人员", in list order.
    static const QList<Grouping>& groupings();
    // The statement of the conditions, ordered by the group value; a grouping out of range is the first.
    static SqlStatement statement(const Conditions& conditions);
};
