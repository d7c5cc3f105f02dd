#pragma once

#include "db/SortOrder.h"

#include <QList>
#include <QString>

// What the equipment list shows: the operator's department restriction, the search bar, the chosen
// type and department nodes, the "包含已停用" switch, the value list and the order.
struct EquipmentFilter {
    QString operatorDept; // the department path the operator is restricted to; blank = unrestricted
    QString searchField;  // caption of the chosen search field ("设备编号", ...); empty = none chosen
    QString searchValue;  // the value box as typed
    QString typePath;     // path of the chosen type node; empty or the root = no type condition
    QString deptPath;     // path of the chosen department node; empty or the root = none
    bool includeRetired = false;
    QString listType;               // caption of the value list's type; empty = "设备状态"
    QString listValue;              // the value chosen in the value list; empty = the "全部" row
    QList<SortOrder::Key> sortKeys; // columns of SETs, in order; none = F_code

    bool operator==(const EquipmentFilter&) const = default;
};
