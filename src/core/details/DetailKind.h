#pragma once

#include "db/TableColumns.h"

#include <QString>

// What differs between the two kinds of detail row an item's edit forms write (accessories in
// t_SetREC, documents in t_fileREC): the table's columns with the texts kept as typed, and the column
// that must not be blank.
struct DetailKind {
    TableColumns columns;
    QString requiredColumn; // empty when nothing is required
    QString requiredText;   // the refusal shown when the required column is blank

    static const DetailKind& accessories();
    static const DetailKind& documents();
};
