#pragma once

#include <QDate>
#include <QString>

// What the equipment query dialog collects: one text per condition box (blank = no condition), the
// use choice and two date ranges, with the department the operator is restricted to.
struct EquipmentConditions {
    enum class Use { All, InUse, Retired };

    // A date range behind a "自" check box: inactive adds nothing; an invalid date is an open end.
    struct DateRange {
        bool active = false;
        QDate from;
        QDate to;

        bool operator==(const DateRange&) const = default;
    };

    QString operatorDept; // the department path the operator is restricted to; blank = unrestricted

    QString code;
    QString name;
    QString jsCode;
    QString type; // a type path (node and below) or a part of one
    QString spec;
    QString factory;
    QString address;
    QString useDept; // a department path (node and below) or the beginning of one
    QString useStatus;
    QString useEmp;
    QString operEmp;
    QString memo1;
    QString memo2;
    Use use = Use::All;
    DateRange buyDate;
    DateRange beginDate;

    bool operator==(const EquipmentConditions&) const = default;
};
