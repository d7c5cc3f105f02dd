#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What a windowed list needs to know of the table it lists: its name, its columns in the order of the
// schema (the columns of every row read), its key, the numeric columns whose sums a list can show, the
// columns a list may be ordered by and what the engine orders each of them by.
//
// A text column with a sort key (Schema::sortKeys) is ordered by its key, that is by pinyin. A text
// column without one is ordered by its characters without regard to case, as the engine compares the
// column (NOCASE on SQLite, citext on a server), so that a prefix search and the order use one index.
// Every other column is ordered by its value. Ties are broken by the key, which every table has.
class ListTable {
public:
    ListTable() = default;
    // The table as the schema has it. `sortable` names the columns a list may be ordered by (the key
    // always may), `summable` its numeric columns a list can sum, `defaultSort` the column ordering a
    // list that names none. Names the table does not have are left out.
    ListTable(const QString& table, const QStringList& sortable, const QStringList& summable,
              const QString& defaultSort);

    const QString& name() const { return m_name; }
    const QStringList& columns() const { return m_columns; }
    const QString& key() const { return m_key; }
    int keyIndex() const { return m_keyIndex; }
    const QStringList& summableColumns() const { return m_summable; }
    const QString& defaultSort() const { return m_defaultSort; }

    // The column as the schema spells it when a list may be ordered by it; empty otherwise.
    QString sortableColumn(const QString& field) const;
    // What the engine orders the column by: its sort-key column, or the column itself.
    QString orderColumn(const QString& column) const;
    // True when an index of the table begins with the column, so rows can be walked in its order.
    bool hasLeadingIndex(const QString& column) const;

private:
    QString m_name;
    QStringList m_columns;
    QString m_key;
    int m_keyIndex = -1;
    QStringList m_summable;
    QString m_defaultSort;
    QHash<QString, QString> m_sortable; // lower-case name -> the column as spelt
    QHash<QString, QString> m_sortKeys; // column -> its sort-key column
};
