#pragma once

#include <QtGlobal>

// The detail list (accessories or documents of the current item) a window browses, seen from the edit
// form: its rows, the current row, and a reload that makes a given row current. The main window
// implements it over its detail list.
class DetailCursor {
public:
    virtual ~DetailCursor() = default;

    virtual int count() const = 0;
    // -1 when the list is empty.
    virtual int currentRow() const = 0;
    // The F_ID of the row.
    virtual qint64 idAt(int row) const = 0;
    virtual void moveTo(int row) = 0;
    // Reads the list again with its current statement and makes the row with that F_ID current.
    virtual void reloadAndLocate(qint64 id) = 0;
};
