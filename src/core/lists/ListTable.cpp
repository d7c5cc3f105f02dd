/*
 * Builds a list's view of a schema table: its column names in schema order, the key F_ID and its
 * position, the summable columns as the schema spells them, a case-free map of sortable names (the
 * key included), the default sort column, and each column's sort-key column. Every later lookup
 * reads only these members, apart from hasLeadingIndex, which scans the schema's indexes.
 */
#include "lists/ListTable.h"

#include "db/Schema.h"

ListTable::ListTable(const QString& table, const QStringList& sortable, const QStringList& summable,
                     const QString& defaultSort) {
    const TableDef* def = Schema::table(table);
    // With no such table every member stays empty and keyIndex stays -1.
    if (!def)
        return;
    m_name = def->name;
    for (const ColumnDef& c : def->columns)
        m_columns << c.name;
    m_key = QStringLiteral("F_ID");
    m_keyIndex = int(m_columns.indexOf(m_key));
    const auto spelt = [def](const QString& name) {
        const ColumnDef* column = def->column(name.trimmed());
        return column ? column->name : QString();
    };
    for (const QString& name : summable) {
        const QString column = spelt(name);
        if (!column.isEmpty() && !m_summable.contains(column))
            m_summable << column;
    }
    // The key is always added, so a list may be ordered by it; entries are keyed in lower case so
    // any casing finds them.
    for (const QString& name : sortable + QStringList{m_key}) {
        const QString column = spelt(name);
        if (!column.isEmpty())
            m_sortable.insert(column.toLower(), column);
    }
    m_defaultSort = sortableColumn(defaultSort);
    if (m_defaultSort.isEmpty())
        m_defaultSort = m_key;
    for (const SortKeyDef& key : Schema::sortKeys()) {
        if (key.table.compare(m_name, Qt::CaseInsensitive) == 0)
            m_sortKeys.insert(key.column, key.key);
    }
}

QString ListTable::sortableColumn(const QString& field) const {
    return m_sortable.value(field.trimmed().toLower());
}

QString ListTable::orderColumn(const QString& column) const {
    return m_sortKeys.value(column, column);
}

bool ListTable::hasLeadingIndex(const QString& column) const {
    for (const IndexDef& index : Schema::indexes()) {
        // Only an index's first column counts: "F_code, F_name" yields "F_code".
        if (index.table.compare(m_name, Qt::CaseInsensitive) == 0 &&
            index.columns.section(QLatin1Char(','), 0, 0).trimmed().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
