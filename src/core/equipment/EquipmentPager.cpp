/*
 * Pages through a filtered view of SETs in key order, sort column then F_ID, instead of large
 * offsets. A Cursor holds the last row's key and F_ID. segmentsAfter splits the rows after it into
 * a NULL-key segment and a non-NULL segment, each with its own condition and order. choosePlan
 * picks between walking the table in its index order (Walk) and sorting the matching rows
 * (Sorted). Counts and cursor jumps use the Plain form. Each reading method returns nothing when a
 * statement fails.
 */
#include "equipment/EquipmentPager.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "equipment/EquipmentStore.h"

#include <QSqlQuery>

namespace {

const QString& idName() {
    static const QString name = QStringLiteral("F_ID");
    return name;
}

const TableDef& equipmentTable() {
    return *Schema::table(QStringLiteral("SETs"));
}

// True when an index of the equipment table begins with the column, so rows can be walked in its order.
bool hasLeadingIndex(const QString& column) {
    // Only the first column of an index's comma-separated list is compared: an index "F_code,
    // F_ID" counts for F_code but not for F_ID.
    for (const IndexDef& index : Schema::indexes()) {
        if (index.table.compare(equipmentTable().name, Qt::CaseInsensitive) == 0 &&
            index.columns.section(QLatin1Char(','), 0, 0).trimmed().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

EquipmentPager::EquipmentPager(SqlStatement base, const QString& sortColumn, Qt::SortOrder order,
                               SqlStatement keyConditions)
    : m_base(std::move(base)), m_keyConditions(std::move(keyConditions)), m_order(order) {
    // The sort column goes into the statements' text: only a column of the table is taken.
    if (const ColumnDef* column = equipmentTable().column(sortColumn.trimmed()))
        m_sortColumn = column->name;
    // indexOf gives -1 for a name not in columns(); cursorOf then reads a null key.
    m_sortIndex = int(columns().indexOf(m_sortColumn));
    // Ordering by F_ID counts as indexed without looking for a schema index.
    m_indexed = m_sortColumn == idName() || hasLeadingIndex(m_sortColumn);
}

const QStringList& EquipmentPager::columns() {
    static const QStringList names = [] {
        QStringList list;
        for (const ColumnDef& c : equipmentTable().columns)
            list << c.name;
        return list;
    }();
    return names;
}

const QStringList& EquipmentPager::numericColumns() {
    static const QStringList names = EquipmentStore::columns().numericColumns();
    return names;
}

void EquipmentPager::setSummedColumns(const QStringList& columns) {
    m_summed.clear();
    // Walking numericColumns() keeps m_summed in table order and drops unknown, non-numeric or
    // repeated names; totals() reads the sums in that order.
    for (const QString& numeric : numericColumns()) {
        if (columns.contains(numeric, Qt::CaseInsensitive))
            m_summed << numeric;
    }
}

int EquipmentPager::idColumn() {
    static const int index = int(columns().indexOf(idName()));
    return index;
}

// Worked example: with 1,000,000 table rows, 10,000 matching rows gives 10,000 * 100 >= 1,000,000,
// so the index is walked; with 9,999 the rows are sorted.
void EquipmentPager::choosePlan(qint64 rows, qint64 tableRows) {
    // Walking the index reads about pageSize * tableRows / rows index entries per page; from one row in
    // a hundred downwards, reading the matching rows and sorting them is cheaper.
    m_walk = m_indexed && rows * 100 >= tableRows;
}

QString EquipmentPager::keyExpression(const QString& column, Form form) const {
    switch (form) {
    case Form::Walk:
        // Walk reads the key from the table alias o, so conditions and order follow o's index
        // rather than the filtered subquery.
        return QStringLiteral("o.") + column;
    case Form::Sorted:
        // The unary plus keeps the engine from answering the order from the column's index, so the
        // statement's own conditions choose how its rows are found; the column's collation still holds.
        return QLatin1Char('+') + column;
    case Form::Plain:
        break;
    }
    return column;
}

QList<EquipmentPager::Segment> EquipmentPager::segmentsAfter(const Cursor& cursor, Qt::SortOrder order,
                                                             Form form) const {
    const QString key = keyExpression(m_sortColumn, form);
    const QString id = keyExpression(idName(), form);
    const bool ascending = order == Qt::AscendingOrder;
    const QString direction = ascending ? QString() : QStringLiteral(" DESC");
    const QString after = ascending ? QStringLiteral(">") : QStringLiteral("<");

    // Ordering by F_ID alone needs one segment and no NULL handling.
    if (m_sortColumn == idName()) {
        if (cursor.atStart)
            return {{QStringLiteral("1=1"), {}, id + direction}};
        return {{QStringLiteral("%1 %2 ?").arg(id, after), {cursor.id}, id + direction}};
    }
    // This code places NULL keys first in ascending order and last in descending order. Rows
    // within the NULL segment are ordered by F_ID only.
    Segment nulls{key + QStringLiteral(" IS NULL"), {}, id + direction};
    Segment values{
        key + QStringLiteral(" IS NOT NULL"), {}, key + direction + QStringLiteral(", ") + id + direction};
    if (!cursor.atStart) {
        // From a cursor inside the NULL rows: ascending still has the remaining NULL rows and then
        // every valued row; descending has only the remaining NULL rows.
        if (cursor.key.isNull()) {
            nulls.condition += QStringLiteral(" AND %1 %2 ?").arg(id, after);
            nulls.params = {cursor.id};
            return ascending ? QList<Segment>{nulls, values} : QList<Segment>{nulls};
        }
        // The range on the key alone lets the engine start the walk at the cursor.
        values.condition = QStringLiteral("%1 %2= ? AND (%1 %2 ? OR %3 %2 ?)").arg(key, after, id);
        // Ascending, this binds key >= k AND (key > k OR id > cursor id), so rows of the same key
        // continue after the cursor's F_ID.
        values.params = {cursor.key, cursor.key, cursor.id};
        return ascending ? QList<Segment>{values} : QList<Segment>{values, nulls};
    }
    return ascending ? QList<Segment>{nulls, values} : QList<Segment>{values, nulls};
}

std::optional<qint64> EquipmentPager::count(Database& db, const Segment& segment) const {
    // Segment conditions use Plain names, which resolve against the base subquery's columns.
    QSqlQuery query =
        db.run(QStringLiteral("SELECT count(*) FROM (%1) WHERE %2").arg(m_base.text, segment.condition),
               m_base.params + segment.params);
    if (!query.isActive() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

SqlStatement EquipmentPager::totalsStatement() const {
    QStringList selected{QStringLiteral("count(*)")};
    // The count comes first and the sums follow in m_summed's order; totals() reads them from
    // column i + 1.
    for (const QString& column : m_summed)
        selected << QStringLiteral("total(%1)").arg(column);
    return {QStringLiteral("SELECT %1 FROM (%2)").arg(selected.join(QStringLiteral(", ")), m_base.text),
            m_base.params};
}

std::optional<EquipmentPager::Totals> EquipmentPager::totals(Database& db) const {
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

SqlStatement EquipmentPager::segmentStatement(const Segment& segment, Form form, const QStringList& selected,
                                              qint64 skip, qint64 limit) const {
    QString condition = segment.condition;
    QVariantList params = m_base.params + segment.params;
    QString from = QStringLiteral("(%1) AS s").arg(m_base.text);
    if (form == Form::Walk) {
        // Walk joins the table (o) with the filtered rows (s) on F_ID; rowColumns() prefixes the
        // selected columns with s. so they come from the filtered row.
        from = QStringLiteral("SETs AS o CROSS JOIN (%1) AS s ON s.F_ID = o.F_ID").arg(m_base.text);
        if (!m_keyConditions.isEmpty()) {
            // The key conditions' %1 receives o.<sort column>. Their parameters follow the
            // segment's, matching their place in the text.
            condition +=
                QStringLiteral(" AND ") + m_keyConditions.text.arg(keyExpression(m_sortColumn, Form::Walk));
            params << m_keyConditions.params;
        }
    }
    // The base parameters lead because the base text sits in FROM before WHERE. LIMIT and OFFSET
    // come last, in that order.
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ? OFFSET ?")
                .arg(selected.join(QStringLiteral(", ")), from, condition, segment.orderBy),
            params + QVariantList{limit, skip}};
}

QList<SqlStatement> EquipmentPager::pageStatements(const Cursor& cursor, int limit) const {
    QList<SqlStatement> statements;
    // Each segment gets its own statement with the whole limit and no offset.
    const Form form = m_walk ? Form::Walk : Form::Sorted;
    for (const Segment& segment : segmentsAfter(cursor, m_order, form))
        statements << segmentStatement(segment, form, rowColumns(), 0, limit);
    return statements;
}

QStringList EquipmentPager::rowColumns() const {
    QStringList selected;
    for (const QString& c : columns())
        selected << (m_walk ? QStringLiteral("s.") + c : c);
    return selected;
}

bool EquipmentPager::read(Database& db, Form form, const Cursor& cursor, const QStringList& selected,
                          qint64 skip, qint64 limit,
                          const std::function<void(const QSqlQuery&)>& take) const {
    // Segments are read in order until limit rows are taken. Worked example: skip 30 with 20 rows
    // in the NULL segment passes over that segment, then reads the valued segment with OFFSET 10.
    const QList<Segment> segments = segmentsAfter(cursor, m_order, form);
    qint64 taken = 0;
    for (qsizetype i = 0; i < segments.size() && taken < limit; ++i) {
        // The last segment is never counted: its remaining skip goes into OFFSET. The Plain list
        // is built from the same cursor and order, so its index i names the same segment.
        if (skip > 0 && i + 1 < segments.size()) {
            // Pass over a whole segment when it holds no more rows than are to be passed over.
            const std::optional<qint64> held = count(db, segmentsAfter(cursor, m_order, Form::Plain).at(i));
            if (!held)
                return false;
            if (*held <= skip) {
                skip -= *held;
                continue;
            }
        }
        // limit - taken asks only for the rows still missing.
        const SqlStatement statement = segmentStatement(segments.at(i), form, selected, skip, limit - taken);
        QSqlQuery query = db.run(statement.text, statement.params);
        if (!query.isActive())
            return false;
        while (query.next()) {
            take(query);
            ++taken;
        }
        // Whatever skip remained was taken up by this segment's OFFSET.
        skip = 0;
    }
    return true;
}

std::optional<QList<QVariantList>> EquipmentPager::rowsAfter(Database& db, const Cursor& cursor,
                                                             int limit) const {
    const int width = int(columns().size());
    QList<QVariantList> rows;
    // Each row holds the values in columns() order. Walk selects s.<column> in that same order, so
    // positions match.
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

std::optional<QList<EquipmentPager::Cursor>> EquipmentPager::cursorsAfter(Database& db, const Cursor& cursor,
                                                                          qint64 skip, int count) const {
    // Passing over many rows is left to the engine's own best plan: it usually answers from a covering
    // index without reading the rows, which a walk would do for every row passed over.
    QList<Cursor> cursors;
    const bool ok =
        read(db, Form::Plain, cursor, {m_sortColumn, idName()}, skip, count, [&](const QSqlQuery& query) {
            cursors << Cursor{false, query.value(0), query.value(1).toLongLong()};
        });
    return ok ? std::optional(cursors) : std::nullopt;
}

EquipmentPager::Cursor EquipmentPager::cursorOf(const QVariantList& row) const {
    // Turns a row read by rowsAfter back into a cursor, taking the key at m_sortIndex and F_ID at
    // idColumn().
    return {false, row.value(m_sortIndex), row.value(idColumn()).toLongLong()};
}

std::optional<qint64> EquipmentPager::rowsBefore(Database& db, qint64 id) const {
    // A row outside the filter gives -1, while a failed statement gives nothing.
    QSqlQuery query =
        db.run(QStringLiteral("SELECT %1 FROM (%2) WHERE F_ID = ?").arg(m_sortColumn, m_base.text),
               m_base.params + QVariantList{id});
    if (!query.isActive())
        return std::nullopt;
    if (!query.next())
        return -1;
    const Cursor row{false, query.value(0), id};
    // The rows before it are the rows after it in the reverse order.
    const Qt::SortOrder reverse = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    qint64 before = 0;
    // Worked example, ascending with key k and id 7: the reversed segments are key <= k AND (key <
    // k OR id < 7), plus the NULL rows, which come before valued keys in ascending order.
    for (const Segment& segment : segmentsAfter(row, reverse, Form::Plain)) {
        const std::optional<qint64> held = count(db, segment);
        if (!held)
            return std::nullopt;
        before += *held;
    }
    return before;
}

std::optional<qint64> EquipmentPager::tableSize(Database& db) {
    // Answers with the largest F_ID, 0 for an empty table, without counting rows.
    QSqlQuery query = db.run(QStringLiteral("SELECT coalesce(max(F_ID), 0) FROM SETs"));
    if (!query.isActive() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}
