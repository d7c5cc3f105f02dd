/*
 * Builds a Sheet row by row. add() keeps the first row as the heading row. Each later row is cut
 * after its last non-blank cell and dropped when nothing is left. The widest used extent seen, the
 * heading row's included, sets the number of headings that finish() makes. finish() fills blank
 * headings with letters and makes repeats unique, then hands the sheet over and resets the builder
 * for reuse.
 */
#include "import/SheetBuilder.h"

#include <QSet>

SheetBuilder::SheetBuilder(const QString& name) {
    m_sheet.name = name;
}

void SheetBuilder::add(SheetRow row) {
    int used = row.size();
    // Trailing cells holding only blanks do not count: a row "a", "", " " has used 1.
    while (used > 0 && row.view(used - 1).trimmed().isEmpty())
        --used;
    m_width = std::max(m_width, used);
    // The heading row is kept whole, even when blank, and its extent counts toward the width.
    if (!m_haveHeadings) {
        m_headingRow = std::move(row);
        m_haveHeadings = true;
    } else if (used > 0) {
        row.truncate(used);
        m_sheet.rows.append(std::move(row));
    }
}

Sheet SheetBuilder::finish() {
    QStringList headings;
    for (int c = 0; c < m_width; ++c) {
        // view() reads empty past the heading row's end. Data reaching the fourth column under two
        // headings therefore names the last two columns "C" and "D".
        const QString heading = m_headingRow.view(c).trimmed().toString();
        headings << (heading.isEmpty() ? columnLetters(c) : heading);
    }
    m_sheet.headings = uniqueHeadings(headings);
    Sheet sheet = std::move(m_sheet);
    m_sheet = Sheet{};
    m_headingRow = SheetRow();
    m_haveHeadings = false;
    m_width = 0;
    return sheet;
}

QString SheetBuilder::columnLetters(int column) {
    QString letters;
    // Bijective base 26: column 26 gives n = 27, whose last letter is (26 % 26) = A; then n = 1,
    // which gives A, so the result is "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QStringList SheetBuilder::uniqueHeadings(const QStringList& headings) {
    // A later heading that reads like a numbered repeat ("名称 (2)") keeps its name; the repeat
    // numbered by this rule takes the next free number.
    const QSet<QString> given(headings.cbegin(), headings.cend());
    QSet<QString> used;
    QStringList out;
    for (const QString& heading : headings) {
        QString name = heading;
        // For headings "x", "x", "x (2)", the second x would become "x (2)", but a later heading
        // holds that name, so it becomes "x (3)" and the third heading keeps "x (2)".
        for (int n = 2; used.contains(name); ++n) {
            name = QStringLiteral("%1 (%2)").arg(heading).arg(n);
            if (given.contains(name))
                name = heading;
        }
        used.insert(name);
        out << name;
    }
    return out;
}
