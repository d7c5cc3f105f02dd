/*
 * Keeps a query's result in memory: rows holding current and stored values, a current row with
 * BOF/EOF flags, and edits that stay pending until post. load fills it from m_sql and m_params,
 * sorting happens in memory, and setValue, append and remove mark rows. post writes them through
 * writePending, in one transaction, into the table chosen with setUpdateTable, while cancel
 * restores the stored values. linkTo turns it into a detail that reopens with the master's current
 * key whenever the master resets, moves or edits its current row. Signals bracket each change so
 * that views can follow.
 */
#include "db/RecordSet.h"

#include "db/ChineseCollation.h"
#include "db/Database.h"
#include "db/SortOrder.h"
#include "db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// A null equals only a null; two non-null values compare as QVariant does.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// Bool counts as a number, so true and false sort among numbers as 1 and 0.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// One value made ready for comparing: empty values before numbers, numbers before text.
struct SortCell {
    enum Rank { Empty, Number, Text };
    Rank rank = Empty;
    double number = 0;
    std::optional<QCollatorSortKey> text;

    // A text's collator sort key is computed once per cell rather than once per comparison. A
    // numeric string stays Text, so "10" sorts as text, not as 10.
    SortCell(const QVariant& value, const QCollator& collator) {
        if (value.isNull())
            return;
        if (isNumber(value)) {
            rank = Number;
            number = value.toDouble();
            return;
        }
        rank = Text;
        text = collator.sortKey(value.toString());
    }

    // Returns -1, 0 or 1; two empty cells are equal, and cells of different ranks compare by rank
    // alone.
    int compare(const SortCell& other) const {
        if (rank != other.rank)
            return rank < other.rank ? -1 : 1;
        if (rank == Number)
            return number < other.number ? -1 : (other.number < number ? 1 : 0);
        if (rank == Text)
            return text->compare(*other.text);
        return 0;
    }
};

} // namespace

RecordSet::RecordSet(Database& db, QObject* parent) : QObject(parent), m_db(db) {}

bool RecordSet::open(const QString& sql, const QVariantList& params) {
    m_sql = sql;
    m_params = params;
    return load();
}

bool RecordSet::reopen(const QVariantList& params) {
    m_params = params;
    return load();
}

bool RecordSet::requery() {
    return load();
}

// The query runs first and everything is then cleared, so a failed load leaves an empty set with
// m_lastError. m_nextId is not reset, so row ids keep rising across loads. Clearing m_sortText
// means a reload drops the sort. After a load the first row is current with BOF set; EOF is set
// only when there are no rows.
bool RecordSet::load() {
    QSqlQuery query = m_db.run(m_sql, m_params);
    Q_EMIT rowsAboutToBeReset();
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    m_removed.clear();
    m_sortText.clear();
    bool ok = query.isActive();
    if (ok) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            // Names are spelled as the schema spells them for m_table when one is set, so that
            // writePending can match them against the table.
            m_fields.append(Schema::columnSpelling(record.fieldName(i), m_table));
            // The first of several fields with one name is the one found by name.
            if (!m_fieldIndex.contains(m_fields[i].toLower()))
                m_fieldIndex.insert(m_fields[i].toLower(), i);
        }
        while (query.next()) {
            Row row;
            row.id = m_nextId++;
            row.values.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row.values.append(query.value(i));
            row.stored = row.values;
            m_rows.append(std::move(row));
        }
        // An error while fetching discards the rows read so far, rather than keeping a partial
        // list.
        if (query.lastError().type() != QSqlError::NoError) {
            m_lastError = query.lastError().text();
            m_rows.clear();
            ok = false;
        }
    } else {
        m_lastError = m_db.lastError();
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    Q_EMIT rowsReset();
    Q_EMIT currentRowChanged(m_current);
    return ok;
}

QVariant RecordSet::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return {};
    return m_rows[row].values[column];
}

void RecordSet::setCurrent(int row) {
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

// Landing on a real row clears both BOF and EOF.
bool RecordSet::goTo(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    m_bof = m_eof = false;
    setCurrent(row);
    return true;
}

void RecordSet::first() {
    m_bof = true;
    m_eof = isEmpty();
    if (!isEmpty())
        setCurrent(0);
}

void RecordSet::last() {
    m_bof = isEmpty();
    m_eof = true;
    if (!isEmpty())
        setCurrent(rowCount() - 1);
}

// At the last row, next sets EOF without moving: with 3 rows and row 2 current, the row stays 2
// and EOF becomes true. prior works the same way at row 0 with BOF.
void RecordSet::next() {
    if (m_current < rowCount() - 1)
        goTo(m_current + 1);
    else
        m_eof = true;
}

void RecordSet::prior() {
    if (m_current > 0)
        goTo(m_current - 1);
    else
        m_bof = true;
}

// A text value matches case-insensitively and never matches a null; any other type matches through
// sameValue. The first matching row from the top becomes current.
bool RecordSet::locate(const QString& field, const QVariant& value) {
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    const bool text = value.typeId() == QMetaType::QString;
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant& candidate = m_rows[row].values[column];
        const bool found = text ? !candidate.isNull() &&
                                      candidate.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                                : sameValue(candidate, value);
        if (found)
            return goTo(row);
    }
    return false;
}

// A case-insensitive substring test on the name, so "F_Memo" counts as a memo field.
bool RecordSet::isMemoField(const QString& fieldName) {
    return fieldName.contains(QStringLiteral("mem"), Qt::CaseInsensitive);
}

// The current row is found again by its row id once the rows are reordered, so the selection
// follows the record rather than the position.
void RecordSet::setSort(const QString& sortText) {
    const quint64 currentId = rowId(m_current);
    Q_EMIT orderAboutToChange();
    m_sortText = sortText;
    applySort();
    Q_EMIT orderChanged();
    if (currentId != 0)
        setCurrent(rowOfId(currentId));
}

// Sort fields missing from the result are skipped. Each sort column's cells are built once, and
// descending flips only that key's comparison. Ties fall back to the row id, that is, load and
// append order, so equal rows keep a repeatable order.
void RecordSet::applySort() {
    QList<SortColumn> columns;
    for (const SortOrder::Key& key : SortOrder::parse(m_sortText)) {
        const int column = fieldIndex(key.field);
        if (column >= 0)
            columns.append({column, key.descending});
    }
    const QCollator collator = ChineseCollation::collator();
    std::vector<std::vector<SortCell>> cells(columns.size());
    for (qsizetype k = 0; k < columns.size(); ++k) {
        cells[k].reserve(m_rows.size());
        for (const Row& row : m_rows)
            cells[k].emplace_back(row.values[columns[k].column], collator);
    }
    std::vector<qsizetype> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const int c = cells[k][a].compare(cells[k][b]);
            if (c != 0)
                return columns[k].descending ? c > 0 : c < 0;
        }
        return m_rows[a].id < m_rows[b].id;
    });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    for (qsizetype i : order)
        sorted.append(std::move(m_rows[i]));
    m_rows = std::move(sorted);
}

int RecordSet::rowOfId(quint64 id) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (m_rows[row].id == id)
            return row;
    }
    return -1;
}

// Both the table and the key column must exist in the schema; otherwise both are cleared and false
// is returned. The key is kept as the schema spells it.
bool RecordSet::setUpdateTable(const QString& table, const QString& keyField) {
    const TableDef* def = Schema::table(table);
    const ColumnDef* key = def ? def->column(keyField) : nullptr;
    m_table = key ? def : nullptr;
    m_keyField = key ? key->name : QString();
    return m_table != nullptr;
}

// Boolean columns of the update table start as 0, all others as null. The row goes at the end, not
// at its sorted place, and becomes current.
int RecordSet::append() {
    Row row;
    row.id = m_nextId++;
    row.appended = true;
    row.values.resize(fieldCount());
    for (int column = 0; m_table && column < fieldCount(); ++column) {
        const ColumnDef* def = m_table->column(m_fields[column]);
        if (def && def->type == ColumnType::Boolean)
            row.values[column] = qlonglong(0);
    }
    const int position = rowCount();
    Q_EMIT rowAboutToBeInserted(position);
    m_rows.append(std::move(row));
    Q_EMIT rowInserted(position);
    goTo(position);
    return position;
}

// Only a string bound for a known column is converted: it is trimmed, an empty one becomes null,
// and Double and integer columns are parsed. " 12 " gives 12 for an Integer column; "abc" gives
// false with m_lastError set, and setValue then stores nothing.
bool RecordSet::convert(int column, const QVariant& value, QVariant& result) {
    result = value;
    const ColumnDef* def = m_table ? m_table->column(m_fields[column]) : nullptr;
    if (!def || value.typeId() != QMetaType::QString)
        return true;
    const QString text = value.toString().trimmed();
    bool ok = true;
    switch (def->type) {
    case ColumnType::Double:
        result = text.isEmpty() ? QVariant() : QVariant(text.toDouble(&ok));
        break;
    case ColumnType::AutoNumber:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        result = text.isEmpty() ? QVariant() : QVariant(text.toLongLong(&ok));
        break;
    default:
        break;
    }
    if (!ok)
        m_lastError = QStringLiteral("“%1”不是数字").arg(text);
    return ok;
}

// Setting an equal value returns true without marking the row. An appended row stays marked
// appended, not modified. The rule runs after the change is stored, and m_inRule keeps its own
// setValue calls from running it again.
bool RecordSet::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return false;
    QVariant converted;
    if (!convert(column, value, converted))
        return false;
    Row& target = m_rows[row];
    if (sameValue(target.values[column], converted))
        return true;
    target.values[column] = converted;
    target.modified = !target.appended;
    Q_EMIT rowChanged(row);
    if (m_rule && !m_inRule) {
        m_inRule = true;
        m_rule(*this, row, m_fields[column]);
        m_inRule = false;
    }
    return true;
}

// A stored row is kept in m_removed to be deleted on post, while an appended one is simply
// dropped. The current index follows its row: with row 3 current, removing row 1 makes it 2.
// Removing the current last row moves to the new last row, and currentRowChanged is sent only when
// the removal was at or above the current row.
bool RecordSet::remove(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    const int previous = m_current;
    Q_EMIT rowAboutToBeRemoved(row);
    Row taken = m_rows.takeAt(row);
    if (!taken.appended)
        m_removed.append(std::move(taken));
    if (row < m_current)
        --m_current;
    m_current = std::min(m_current, rowCount() - 1);
    if (isEmpty())
        m_bof = m_eof = true;
    Q_EMIT rowRemoved(row);
    if (row <= previous)
        Q_EMIT currentRowChanged(m_current);
    return true;
}

bool RecordSet::hasPendingEdits() const {
    return !m_removed.isEmpty() || std::any_of(m_rows.cbegin(), m_rows.cend(),
                                               [](const Row& row) { return row.appended || row.modified; });
}

// After writing, each appended row gets the key the database gave it (lastInsertId, via newKeys)
// in its key column, and every row's values become its stored values.
bool RecordSet::post() {
    if (!hasPendingEdits())
        return true;
    QHash<quint64, qint64> newKeys;
    if (!writePending(newKeys))
        return false;
    const int keyColumn = fieldIndex(m_keyField);
    m_removed.clear();
    for (int position = 0; position < rowCount(); ++position) {
        Row& row = m_rows[position];
        const bool appended = row.appended;
        if (appended && keyColumn >= 0)
            row.values[keyColumn] = newKeys.value(row.id);
        row.stored = row.values;
        row.appended = row.modified = false;
        if (appended)
            Q_EMIT rowChanged(position);
    }
    return true;
}

// Removed and modified rows need a stored key to be found by; appended rows do not. Deletes run
// before inserts and updates. An insert names only non-null columns, so the table's defaults fill
// the rest; an update names only the changed columns. For changed A and B the statement is "update
// T set A = ?,B = ?, ver = ver + 1 where key = ?", with the stored key bound last.
bool RecordSet::writePending(QHash<quint64, qint64>& newKeys) {
    if (!m_table) {
        m_lastError = QStringLiteral("没有指定保存修改的数据表");
        return false;
    }
    const int keyColumn = fieldIndex(m_keyField);
    // The fields that are columns of the table, named as the schema spells them; the key is never written.
    QList<QPair<int, QString>> columns;
    for (int column = 0; column < fieldCount(); ++column) {
        const ColumnDef* def = m_table->column(m_fields[column]);
        if (def && def->name != m_keyField)
            columns.append({column, def->name});
    }
    const auto storedKey = [&](const Row& row) {
        return keyColumn >= 0 ? row.stored[keyColumn] : QVariant();
    };
    const bool keysKnown = std::all_of(m_removed.cbegin(), m_removed.cend(),
                                       [&](const Row& row) { return !storedKey(row).isNull(); }) &&
                           std::all_of(m_rows.cbegin(), m_rows.cend(), [&](const Row& row) {
                               return !row.modified || !storedKey(row).isNull();
                           });
    if (!keysKnown) {
        m_lastError = QStringLiteral("记录没有主键%1，无法保存修改").arg(m_keyField);
        return false;
    }

    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        m_lastError = m_db.lastError();
        return false;
    }
    for (const Row& row : m_removed) {
        if (!m_db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(m_table->name, m_keyField),
                          {storedKey(row)})) {
            m_lastError = m_db.lastError();
            return false;
        }
    }
    for (const Row& row : m_rows) {
        QStringList names;
        QVariantList values;
        for (const auto& [column, name] : columns) {
            const QVariant& value = row.values[column];
            if (row.appended ? !value.isNull() : !sameValue(value, row.stored[column])) {
                names.append(name);
                values.append(value);
            }
        }
        if (row.appended) {
            const QString sql =
                names.isEmpty()
                    ? QStringLiteral("insert into %1 default values").arg(m_table->name)
                    : QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(m_table->name, names.join(QLatin1Char(',')),
                               QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            if (!m_db.execute(sql, values)) {
                m_lastError = m_db.lastError();
                return false;
            }
            newKeys.insert(row.id, m_db.lastInsertId());
        } else if (!names.isEmpty()) {
            values.append(storedKey(row));
            // The row's version counts the change, so that a form holding the row as it was refuses to
            // save over it.
            if (!m_db.execute(QStringLiteral("update %1 set %2 = ?, %4 = %4 + 1 where %3 = ?")
                                  .arg(m_table->name, names.join(QStringLiteral(" = ?,")), m_keyField,
                                       Schema::rowVersionColumn()),
                              values)) {
                m_lastError = m_db.lastError();
                return false;
            }
        }
    }
    if (!transaction.commit()) {
        m_lastError = m_db.lastError();
        return false;
    }
    return true;
}

// Appended rows are dropped, removed rows come back, and every row returns to its stored values.
// The current sort is then applied again. The current row is kept by its id if it still exists;
// otherwise the old position is kept, clamped to the last row.
void RecordSet::cancel() {
    if (!hasPendingEdits())
        return;
    const quint64 currentId = rowId(m_current);
    const int previous = m_current;
    Q_EMIT rowsAboutToBeReset();
    QList<Row> rows;
    for (Row& row : m_rows) {
        if (!row.appended)
            rows.append(std::move(row));
    }
    for (Row& row : m_removed)
        rows.append(std::move(row));
    m_removed.clear();
    for (Row& row : rows) {
        row.values = row.stored;
        row.modified = false;
    }
    m_rows = std::move(rows);
    applySort();
    const int kept = rowOfId(currentId);
    m_current = kept >= 0 ? kept : std::min(previous, rowCount() - 1);
    m_bof = m_eof = isEmpty();
    Q_EMIT rowsReset();
    Q_EMIT currentRowChanged(m_current);
}

// A negative parameter index is refused, and so is a master whose chain of masters leads back to
// this set, since that would make a cycle of reopens.
bool RecordSet::linkTo(RecordSet& master, const QString& masterField, int paramIndex) {
    if (paramIndex < 0)
        return false;
    for (const RecordSet* set = &master; set; set = set->isLinked() ? set->m_master.data() : nullptr) {
        if (set == this)
            return false;
    }
    m_master = &master;
    m_masterField = masterField;
    m_paramIndex = paramIndex;
    return relink();
}

void RecordSet::unlink() {
    for (const QMetaObject::Connection& connection : std::as_const(m_masterConnections))
        disconnect(connection);
    m_masterConnections.clear();
    m_linked = false;
}

// There are three connections: a master reset always reopens, while a move of the master's current
// row, or an edit of that row, reopens only when the key has changed.
bool RecordSet::relink() {
    unlink();
    if (!m_master)
        return false;
    m_linked = true;
    RecordSet* master = m_master.data();
    m_masterConnections = {
        connect(master, &RecordSet::rowsReset, this, [this] { followMaster(true); }),
        connect(master, &RecordSet::currentRowChanged, this, [this] { followMaster(false); }),
        connect(master, &RecordSet::rowChanged, this,
                [this](int row) {
                    if (row == m_master->currentRow())
                        followMaster(false);
                }),
    };
    return followMaster(true);
}

// The parameters are padded with nulls up to the index: with none and index 1 they become [null,
// key]. reopen stores them as the new m_params.
bool RecordSet::followMaster(bool always) {
    if (!isLinked())
        return false;
    const QVariant key = m_master->value(m_masterField);
    if (!always && sameValue(key, m_followedKey))
        return true;
    m_followedKey = key;
    QVariantList params = m_params;
    while (params.size() <= m_paramIndex)
        params.append(QVariant());
    params[m_paramIndex] = key;
    return reopen(params);
}
