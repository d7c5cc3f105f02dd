#pragma once

#include "db/Schema.h"

#include <QString>

// Checks a text taken from a spreadsheet against the column it is to be written to and gives the
// text as the preview shows and the import stores it:
//   numbers   C locale, blanks and thousands separators tolerated ("1,234.5"), normalised ("1234.5");
//   dates     yyyy-MM-dd, yyyy/M/d, yyyy.M.d or yyyy年M月d日, a time of day after it dropped;
//             normalised to yyyy-MM-dd;
//   flags     1 / 0, TRUE / FALSE, 是 / 否;
//   texts     at most the column's length in characters (blanks around are trimmed when written).
// An empty text is always accepted: the column keeps its empty value.
class ImportValue {
public:
    struct Result {
        bool ok = true;
        QString text;   // the normalised text when ok
        QString reason; // why not, when not ok: "“abc”不是数字"
    };

    static Result check(const ColumnDef& column, const QString& text);
};
