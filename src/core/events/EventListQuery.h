#pragma once

#include "db/SqlStatement.h"
#include "events/EventFilter.h"

#include <QString>

// The statements of an event manager's lists for a filter. Every value is bound, a typed text matches
// literally, and the conditions are:
// - the event belongs to an item in use ("是否停用" not ticked) that the operator may see: the item
//   whose link key (F_mainID) the event carries, or, for an event without a link (older data), the item
//   with the number the event copied;
// - the date lies within the range, the "to" day included up to its end;
// - the chosen text field contains the typed text (an empty text still leaves out events without a
//   value in that field);
// - the value list's column equals the chosen value.
class EventListQuery {
public:
    // "SELECT * FROM <table> WHERE ...", without an order clause.
    static SqlStatement statement(const EventFilter& filter);

    // The condition "the event belongs to an item in use within the department" on the kind's table,
    // spelt as `table` (its name or an alias); the department may be blank.
    static SqlStatement inUseCondition(const EventKind& kind, const QString& table, const QString& dept);

    // The distinct values of the list type's column among the events the operator may see of items in
    // use, blank values left out, ordered; whatever the dates and the text filter. Empty for a list
    // type the kind does not have.
    static SqlStatement valueListStatement(const EventFilter& filter);

    // Conditions every row of the filter's statement meets on the column (the date range on the date
    // column), with "%1" where the column goes; they narrow a walk along its index.
    static SqlStatement orderBounds(const EventFilter& filter, const QString& column);

    // The chosen search field's column; empty when none is chosen or the kind has no such field.
    static QString searchColumn(const EventFilter& filter);
    // The chosen list type's column; empty likewise.
    static QString listColumn(const EventFilter& filter);

private:
    static SqlStatement dateCondition(const EventFilter& filter, const QString& column);
};
