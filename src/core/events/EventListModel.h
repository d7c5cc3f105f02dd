#pragma once

#include "events/EventFilter.h"
#include "lists/WindowedListModel.h"

// The records of one event kind as its manager lists them, fit for millions of rows: a windowed list
// over the kind's table (every column; ordered by the event's date unless told; every column but the
// memos sortable; the numeric columns summable) whose rows an EventFilter chooses.
class EventListModel : public WindowedListModel {
    Q_OBJECT

public:
    EventListModel(Database& db, EventKind::Id kind, QObject* parent = nullptr);

    // The description of the kind's table the list reads by.
    static ListTable description(EventKind::Id kind);

    EventKind::Id kind() const { return m_kind; }

    // Lists the events the filter chooses, in the filter's order, as events of the list's kind.
    void setFilter(const EventFilter& filter);
    const EventFilter& filter() const { return m_filter; }

private:
    const EventKind::Id m_kind;
    EventFilter m_filter;
};
