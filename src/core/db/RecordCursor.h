#pragma once

#include <QtGlobal>

// A list a window browses, seen from an edit form opened over it: its rows, the current row, and a
// reload that makes a given row current. The equipment list and the detail lists implement it; the
// edit forms move over it with their navigator and reposition it after a save.
class RecordCursor {
public:
    virtual ~RecordCursor() = default;

    virtual int count() const = 0;
    // -1 when the list is empty.
    virtual int currentRow() const = 0;
    // The F_ID of the row.
    virtual qint64 idAt(int row) const = 0;
    virtual void moveTo(int row) = 0;
    // Reads the list again with its current statement and makes the row with that F_ID current.
    virtual void reloadAndLocate(qint64 id) = 0;
};
