#pragma once

#include "db/Schema.h"

#include <QString>
#include <QStringView>

// Checks a text taken from a spreadsheet against the column it is to be written to and gives the
// text as the preview shows and the import stores it:
//   numbers   C locale, blanks and thousands separators tolerated ("1,234.5" is kept as "1234.5");
//   dates     yyyy-MM-dd, yyyy/M/d, yyyy.M.d or yyyy年M月d日, a time of day after it dropped;
//             normalised to yyyy-MM-dd;
//   flags     1 / 0, TRUE / FALSE, 是 / 否, normalised to 1 / 0;
//   texts     at most the column's length in characters (blanks around are trimmed when written).
// Blanks around a number, date or flag are dropped; an empty text is always accepted (the column
// keeps its empty value).
class ImportValue {
public:
    struct Result {
        bool ok = true;
        bool changed = false; // the text to store differs from the text given: it is `text`
        QString text;
        QString reason; // why not, when not ok: "“abc”不是数字"

        // The text to store, given the text checked.
        QStringView stored(QStringView given) const { return changed ? QStringView(text) : given; }
    };

    static Result check(const ColumnDef& column, QStringView text);
};
