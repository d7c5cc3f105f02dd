#pragma once

#include "import/Sheet.h"

// Collects the rows of a sheet as a reader finds them and makes the Sheet of them: the first row
// gives the headings, a blank heading is named after its column's letters ("C"), and a heading that
// repeats an earlier one gets " (2)", " (3)", ...; columns past the last one holding anything are
// dropped, and so are rows holding nothing.
class SheetBuilder {
public:
    explicit SheetBuilder(const QString& name);

    // Adds a row; the first row added is the heading row.
    void add(SheetRow row);
    bool hasHeadings() const { return m_haveHeadings; }
    // The sheet; the builder is empty afterwards.
    Sheet finish();

    // "A", "B", ..., "Z", "AA", ... for the column numbered from 0.
    static QString columnLetters(int column);
    // The headings made unique as described above.
    static QStringList uniqueHeadings(const QStringList& headings);

private:
    Sheet m_sheet;
    SheetRow m_headingRow;
    bool m_haveHeadings = false;
    int m_width = 0;
};
