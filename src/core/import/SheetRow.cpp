/*
 * Cells lie back to back in m_text, with m_ends holding each cell's end offset. Cell c spans from
 * the previous end (0 for the first cell) to m_ends[c]. Every edit keeps the ends ascending and
 * the last end equal to the text's length.
 */
#include "import/SheetRow.h"

QStringView SheetRow::view(int column) const {
    if (column < 0 || column >= size())
        return {};
    const qint32 start = column == 0 ? 0 : m_ends.at(column - 1);
    return QStringView(m_text).mid(start, m_ends.at(column) - start);
}

void SheetRow::append(QStringView text) {
    m_text.append(text);
    m_ends.append(qint32(m_text.size()));
}

void SheetRow::set(int column, QStringView text) {
    // Appending at the end needs no shifting of later ends.
    if (column == size()) {
        append(text);
        return;
    }
    while (size() <= column)
        append({});
    const qint32 start = column == 0 ? 0 : m_ends.at(column - 1);
    const qint32 oldLength = m_ends.at(column) - start;
    m_text.replace(start, oldLength, text.toString());
    // Every end from this cell on moves by the change in length: replacing "ab" with "xyz" adds 1
    // to this cell's end and to every later one.
    const qint32 shift = qint32(text.size()) - oldLength;
    for (int i = column; i < size(); ++i)
        m_ends[i] += shift;
}

void SheetRow::truncate(int count) {
    if (count >= size())
        return;
    // A count of 0 empties the text.
    m_text.truncate(count == 0 ? 0 : m_ends.at(count - 1));
    m_ends.resize(count);
}
