#pragma once

#include <QDate>
#include <QString>

#include <array>

// One row of the equipment register (SETs) with every column. A date that is not set is an invalid
// QDate; it is stored as the no-date value.
struct EquipmentRecord {
    qint64 id = 0;     // F_ID; 0 for an item not yet saved
    qint64 mainId = 0; // F_mainID, the link key of accessories, documents, pictures and events

    QString code;
    QString name;
    QString jsCode;
    QString type; // path of an equipment type node, or any text
    QString spec;
    QString factory;
    QString buildCode;
    QDate buildDate;
    QDate buyDate;
    double amount = 0;
    double price = 0;
    QString unit;
    double originValue = 0;
    double otherPrice = 0;
    double totalPrice = 0;
    QDate beginDate;
    QString address;
    QString useDept; // path of a department node, or any text
    QString useStatus;
    QString memo1;
    QString useEmp;
    QString operEmp;
    QString memo2;
    QDate editDate;
    bool useFlag = false; // true = retired

    std::array<QString, 5> zf;
    std::array<double, 3> sz{};
    std::array<QDate, 3> rq;
};
