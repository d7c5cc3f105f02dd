#pragma once

#include <QString>

class ImportMapping;

// The sample workbook that shows how an import file is laid out: one sheet whose first row holds the
// default headings of the mapping, in its order. Kept in the program folder as "sample.xlsx"; a
// "sample.xls" that an older installation left there is offered instead while it is present.
class ImportSample {
public:
    // The sample to offer in the folder: sample.xls when present, else sample.xlsx.
    static QString pathIn(const QString& folder);
    // Writes the workbook, never replacing an existing file. False with *error set when it cannot.
    static bool write(const QString& path, const ImportMapping& mapping, QString* error);
};
