#pragma once

#include "db/SortOrder.h"
#include "events/EventKind.h"

#include <QDate>
#include <QList>
#include <QString>

// What an event manager lists: the operator's department restriction, the date range (either end
// may be left open), the chosen text field and the text typed for it, the value list's type and the
// chosen value, and the order.
struct EventFilter {
    EventKind::Id kind = EventKind::Id::Change;
    QString operatorDept;           // the department path the operator is restricted to; blank = unrestricted
    QDate from;                     // the first day listed; invalid = no lower bound
    QDate to;                       // the last day listed, the whole day; invalid = no upper bound
    QString searchField;            // caption of the chosen "查询类型：" field; empty = none chosen
    QString searchValue;            // "查询内容：" as typed
    QString listType;               // caption of the value list's type; empty = none
    QString listValue;              // the value chosen in the value list; empty = the "全部" row
    QList<SortOrder::Key> sortKeys; // columns of the kind's table; none = the event's date

    bool operator==(const EventFilter&) const = default;
};
