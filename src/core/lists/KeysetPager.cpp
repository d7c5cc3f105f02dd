#include "lists/KeysetPager.h"

#include "db/Database.h"

#include <QSqlQuery>

#include <algorithm>

KeysetPager::KeysetPager(ListTable table, SqlStatement base, const QList<SortOrder::Key>& keys,
                         SqlStatement keyConditions)
    : m_table(std::move(table)), m_base(std::move(base)), m_keyConditions(std::move(keyConditions)),
      m_summed(m_table.summableColumns()) {
    // The sort columns go into the statements' text: only sortable columns of the table are taken.
    std::optional<bool> idDescending;
    for (const SortOrder::Key& key : keys) {
        const QString column = m_table.sortableColumn(key.field);
        if (column.isEmpty())
            continue;
        if (column == m_table.key()) {
            // Rows never tie on the key: what follows it cannot change the order.
            idDescending = key.descending;
            break;
        }
        if (std::none_of(m_keys.cbegin(), m_keys.cend(), [&](const Key& k) { return k.column == column; }))
            addKey(column, key.descending);
    }
    if (m_keys.isEmpty() && !idDescending && m_table.defaultSort() != m_table.key())
        addKey(m_table.defaultSort(), false);
    // Ties go by the key in the direction of the first sort column, unless the key is a sort column.
    m_idDescending = idDescending.value_or(!m_keys.isEmpty() && m_keys.first().descending);
    m_indexed = m_keys.isEmpty() || m_table.hasLeadingIndex(m_keys.first().order);
}

void KeysetPager::addKey(const QString& column, bool descending) {
    // A text with a sort key is ordered by its key, which is read with every row after the columns.
    const QString order = m_table.orderColumn(column);
    if (order == column) {
        m_keys.append({column, column, descending, int(m_table.columns().indexOf(column))});
        return;
    }
    m_keys.append({column, order, descending, int(m_table.columns().size() + m_sortKeysRead.size())});
    m_sortKeysRead << order;
}

QList<SortOrder::Key> KeysetPager::sortKeys() const {
    QList<SortOrder::Key> keys;
    for (const Key& key : m_keys)
        keys.append({key.column, key.descending});
    keys.append({m_table.key(), m_idDescending});
    return keys;
}

QString KeysetPager::orderBy() const {
    return tailOrder(0, false, Form::Plain, Nulls::Ordered);
}

QStringList KeysetPager::keyColumns() const {
    QStringList names;
    for (const Key& key : m_keys)
        names << key.order;
    return names;
}

void KeysetPager::setSummedColumns(const QStringList& columns) {
    m_summed.clear();
    for (const QString& numeric : m_table.summableColumns()) {
        if (columns.contains(numeric, Qt::CaseInsensitive))
            m_summed << numeric;
    }
}

void KeysetPager::choosePlan(qint64 rows, qint64 tableRows) {
    // Walking the index reads about pageSize * tableRows / rows index entries per page; from one row in
    // a hundred downwards, reading the matching rows and sorting them is cheaper.
    m_walk = m_indexed && rows * 100 >= tableRows;
}

QString KeysetPager::keyExpression(const QString& column, Form form) const {
    switch (form) {
    case Form::Walk:
        return QStringLiteral("o.") + column;
    case Form::Sorted:
        // The unary plus keeps SQLite from answering the order from the column's index, so the
        // statement's own conditions choose how its rows are found; the column's collation still holds.
        // A server weighs both ways itself.
        return m_dialect.engine() == SqlDialect::Engine::Sqlite ? QLatin1Char('+') + column : column;
    case Form::Plain:
        break;
    }
    return column;
}

QString KeysetPager::tailOrder(qsizetype n, bool reversed, Form form, Nulls firstKeyNulls) const {
    QStringList terms;
    const auto term = [&](const QString& column, bool descending) {
        terms << keyExpression(column, form) + (descending != reversed ? QStringLiteral(" DESC") : QString());
    };
    // Null values come first in ascending order and last in descending order, on every engine.
    for (qsizetype i = n; i < m_keys.size(); ++i) {
        const bool descending = m_keys.at(i).descending != reversed;
        if (i > 0 || firstKeyNulls == Nulls::Ordered)
            terms << QStringLiteral("(%1 IS NULL)%2")
                         .arg(keyExpression(m_keys.at(i).order, form),
                              descending ? QString() : QStringLiteral(" DESC"));
        term(m_keys.at(i).order, m_keys.at(i).descending);
    }
    term(m_table.key(), m_idDescending);
    return terms.join(QStringLiteral(", "));
}

SqlStatement KeysetPager::tailAfter(const Cursor& cursor, qsizetype n, bool reversed, Form form) const {
    if (n == m_keys.size()) {
        const bool ascending = m_idDescending == reversed;
        return {QStringLiteral("%1 %2 ?").arg(keyExpression(m_table.key(), form),
                                              ascending ? QStringLiteral(">") : QStringLiteral("<")),
                {cursor.id}};
    }
    const QString key = keyExpression(m_keys.at(n).order, form);
    const bool ascending = m_keys.at(n).descending == reversed;
    const QVariant value = cursor.keys.value(n);
    const SqlStatement rest = tailAfter(cursor, n + 1, reversed, form);
    // Null values come first in ascending order and last in descending order.
    if (value.isNull()) {
        return {(ascending ? QStringLiteral("(%1 IS NOT NULL OR %2)") : QStringLiteral("(%1 IS NULL AND %2)"))
                    .arg(key, rest.text),
                rest.params};
    }
    return {(ascending ? QStringLiteral("(%1 > ? OR (%1 = ? AND %2))")
                       : QStringLiteral("(%1 < ? OR %1 IS NULL OR (%1 = ? AND %2))"))
                .arg(key, rest.text),
            QVariantList{value, value} + rest.params};
}

QList<KeysetPager::Segment> KeysetPager::segmentsAfter(const Cursor& cursor, bool reversed, Form form) const {
    if (m_keys.isEmpty()) {
        if (cursor.atStart)
            return {{QStringLiteral("1=1"), {}, tailOrder(0, reversed, form)}};
        const SqlStatement after = tailAfter(cursor, 0, reversed, form);
        return {{after.text, after.params, tailOrder(0, reversed, form)}};
    }
    // The rows whose first sort value is null form a segment of their own, so that a walk along the
    // first column's index can start at the cursor.
    const QString key = keyExpression(m_keys.first().order, form);
    const bool ascending = m_keys.first().descending == reversed;
    Segment nulls{key + QStringLiteral(" IS NULL"), {}, tailOrder(1, reversed, form)};
    Segment values{key + QStringLiteral(" IS NOT NULL"), {}, tailOrder(0, reversed, form)};
    if (!cursor.atStart) {
        const SqlStatement rest = tailAfter(cursor, 1, reversed, form);
        const QVariant value = cursor.keys.value(0);
        if (value.isNull()) {
            nulls.condition += QStringLiteral(" AND ") + rest.text;
            nulls.params = rest.params;
            return ascending ? QList<Segment>{nulls, values} : QList<Segment>{nulls};
        }
        // The range on the first column alone lets the engine start the walk at the cursor.
        const QString after = ascending ? QStringLiteral(">") : QStringLiteral("<");
        values.condition =
            QStringLiteral("%1 %2= ? AND (%1 %2 ? OR (%1 = ? AND %3))").arg(key, after, rest.text);
        values.params = QVariantList{value, value, value} + rest.params;
        return ascending ? QList<Segment>{values} : QList<Segment>{values, nulls};
    }
    return ascending ? QList<Segment>{nulls, values} : QList<Segment>{values, nulls};
}

std::optional<qint64> KeysetPager::count(Database& db, const Segment& segment) const {
    QSqlQuery query = db.run(
        QStringLiteral("SELECT count(*) FROM (%1) AS listed WHERE %2").arg(m_base.text, segment.condition),
        m_base.params + segment.params);
    if (!query.isActive() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

SqlStatement KeysetPager::totalsStatement() const {
    if (m_keptTotals) {
        if (SqlStatement kept = m_keptTotals(m_summed, m_dialect); !kept.isEmpty())
            return kept;
    }
    QStringList selected{QStringLiteral("count(*)")};
    for (const QString& column : m_summed)
        selected << QStringLiteral("coalesce(sum(%1), 0)").arg(column);
    return {
        QStringLiteral("SELECT %1 FROM (%2) AS listed").arg(selected.join(QStringLiteral(", ")), m_base.text),
        m_base.params};
}

std::optional<KeysetPager::Totals> KeysetPager::totals(Database& db) const {
    const SqlStatement statement = totalsStatement();
    QSqlQuery query = db.run(statement.text, statement.params);
    if (!query.isActive() || !query.next())
        return std::nullopt;
    Totals result;
    result.count = query.value(0).toLongLong();
    for (int i = 0; i < m_summed.size(); ++i)
        result.sums << query.value(i + 1).toDouble();
    return result;
}

SqlStatement KeysetPager::segmentStatement(const Segment& segment, Form form, const QStringList& selected,
                                           qint64 skip, qint64 limit) const {
    QString condition = segment.condition;
    QVariantList params = m_base.params + segment.params;
    QString from = QStringLiteral("(%1) AS s").arg(m_base.text);
    if (form == Form::Walk) {
        from = QStringLiteral("%1 AS o %2 (%3) AS s ON s.%4 = o.%4")
                   .arg(m_table.name(), m_dialect.leftFirstJoin(), m_base.text, m_table.key());
        if (!m_keyConditions.isEmpty() && !m_keys.isEmpty()) {
            condition += QStringLiteral(" AND ") +
                         m_keyConditions.text.arg(keyExpression(m_keys.first().order, Form::Walk));
            params << m_keyConditions.params;
        }
    }
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ? OFFSET ?")
                .arg(selected.join(QStringLiteral(", ")), from, condition, segment.orderBy),
            params + QVariantList{limit, skip}};
}

QList<SqlStatement> KeysetPager::pageStatements(const Cursor& cursor, int limit) const {
    QList<SqlStatement> statements;
    const Form form = m_walk ? Form::Walk : Form::Sorted;
    for (const Segment& segment : segmentsAfter(cursor, false, form))
        statements << segmentStatement(segment, form, rowColumns(), 0, limit);
    return statements;
}

QStringList KeysetPager::rowColumns() const {
    QStringList selected;
    for (const QString& c : m_table.columns() + m_sortKeysRead)
        selected << (m_walk ? QStringLiteral("s.") + c : c);
    return selected;
}

bool KeysetPager::read(Database& db, Form form, const Cursor& cursor, const QStringList& selected,
                       qint64 skip, qint64 limit, const std::function<void(const QSqlQuery&)>& take) const {
    const QList<Segment> segments = segmentsAfter(cursor, false, form);
    qint64 taken = 0;
    for (qsizetype i = 0; i < segments.size() && taken < limit; ++i) {
        if (skip > 0 && i + 1 < segments.size()) {
            // Pass over a whole segment when it holds no more rows than are to be passed over.
            const std::optional<qint64> held = count(db, segmentsAfter(cursor, false, Form::Plain).at(i));
            if (!held)
                return false;
            if (*held <= skip) {
                skip -= *held;
                continue;
            }
        }
        const SqlStatement statement = segmentStatement(segments.at(i), form, selected, skip, limit - taken);
        QSqlQuery query = db.run(statement.text, statement.params);
        if (!query.isActive())
            return false;
        while (query.next()) {
            take(query);
            ++taken;
        }
        skip = 0;
    }
    return true;
}

std::optional<QList<QVariantList>> KeysetPager::rowsAfter(Database& db, const Cursor& cursor,
                                                          int limit) const {
    const int width = int(m_table.columns().size() + m_sortKeysRead.size());
    QList<QVariantList> rows;
    const bool ok = read(db, m_walk ? Form::Walk : Form::Sorted, cursor, rowColumns(), 0, limit,
                         [&](const QSqlQuery& query) {
                             QVariantList row;
                             row.reserve(width);
                             for (int c = 0; c < width; ++c)
                                 row << query.value(c);
                             rows << row;
                         });
    return ok ? std::optional(rows) : std::nullopt;
}

std::optional<QList<KeysetPager::Cursor>> KeysetPager::cursorsAfter(Database& db, const Cursor& cursor,
                                                                    qint64 skip, int count) const {
    // Passing over many rows is left to the engine's own best plan: it usually answers from a covering
    // index without reading the rows, which a walk would do for every row passed over.
    QList<Cursor> cursors;
    const int keys = int(m_keys.size());
    const bool ok = read(db, Form::Plain, cursor, keyColumns() << m_table.key(), skip, count,
                         [&](const QSqlQuery& query) {
                             Cursor next{false, {}, query.value(keys).toLongLong()};
                             for (int k = 0; k < keys; ++k)
                                 next.keys << query.value(k);
                             cursors << next;
                         });
    return ok ? std::optional(cursors) : std::nullopt;
}

KeysetPager::Cursor KeysetPager::cursorOf(const QVariantList& row) const {
    Cursor cursor{false, {}, row.value(m_table.keyIndex()).toLongLong()};
    for (const Key& key : m_keys)
        cursor.keys << row.value(key.index);
    return cursor;
}

std::optional<qint64> KeysetPager::rowsBefore(Database& db, qint64 id) const {
    QSqlQuery query = db.run(
        QStringLiteral("SELECT %1 FROM (%2) AS listed WHERE %3 = ?")
            .arg((keyColumns() << m_table.key()).join(QStringLiteral(", ")), m_base.text, m_table.key()),
        m_base.params + QVariantList{id});
    if (!query.isActive())
        return std::nullopt;
    if (!query.next())
        return -1;
    Cursor row{false, {}, id};
    for (int k = 0; k < m_keys.size(); ++k)
        row.keys << query.value(k);
    // The rows before it are the rows after it in the reverse order.
    qint64 before = 0;
    for (const Segment& segment : segmentsAfter(row, true, Form::Plain)) {
        const std::optional<qint64> held = count(db, segment);
        if (!held)
            return std::nullopt;
        before += *held;
    }
    return before;
}

std::optional<qint64> KeysetPager::tableSize(Database& db) const {
    QSqlQuery query =
        db.run(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(m_table.key(), m_table.name()));
    if (!query.isActive() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}
