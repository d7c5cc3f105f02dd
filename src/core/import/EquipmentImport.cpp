#include "import/EquipmentImport.h"

#include "app/DateText.h"
#include "app/DecimalText.h"
#include "db/Database.h"
#include "db/PreparedStatement.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "equipment/EquipmentChanges.h"
#include "equipment/EquipmentStore.h"
#include "import/ImportPreviewModel.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Binds the value a column of the insert takes from a checked preview cell, as TableColumns writes a
// record: texts trimmed unless kept as typed (an empty text as a null text), numbers 0 and dates the
// no-date value when empty, keys null when empty. Returns the text bound, for the column's sort key
// (null for anything but a text).
QStringView bindCell(PreparedStatement& insert, int index, const ColumnDef& column, QStringView cell,
                     bool keptAsTyped, const QString& noDate) {
    switch (column.type) {
    case ColumnType::Double:
        insert.bindDouble(index, cell.isEmpty() ? 0.0 : DecimalText::read(cell));
        return {};
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::AutoNumber:
        if (cell.isEmpty())
            insert.bindNull(index);
        else
            insert.bindInteger(index, cell.toLongLong());
        return {};
    case ColumnType::Boolean:
        insert.bindInteger(index, cell == u"1" ? 1 : 0);
        return {};
    case ColumnType::Date:
        insert.bindText(index, cell.isEmpty() ? QStringView(noDate) : cell);
        return {};
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::Time: {
        const QStringView text = keptAsTyped ? cell : cell.trimmed();
        if (text.isEmpty()) {
            insert.bindNull(index);
            return {};
        }
        insert.bindText(index, text);
        return text;
    }
    }
    insert.bindNull(index);
    return {};
}

// The sort keys of a column's texts already met, looked up by the text without copying it.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
};
using KeyCache = std::unordered_map<std::u16string, QByteArray, TextHash, std::equal_to<>>;

// The rows one insert statement writes: well within the engines' limits on bound values.
constexpr int rowsPerStatement = 50;

} // namespace

bool EquipmentImport::fail(const QString& text) {
    m_error = text;
    m_written = 0;
    return false;
}

bool EquipmentImport::write(const ImportPreviewModel& preview) {
    m_error.clear();
    m_written = 0;
    if (preview.hasBlockingProblems())
        return fail(ImportPreviewModel::problemText(preview.problems(1, true).constFirst()));
    const int total = preview.rows();
    const TableColumns& columns = EquipmentStore::columns();
    const ImportMapping& mapping = preview.mapping();
    // Where each column of the insert takes its value: a preview column, or none (its empty value).
    const QList<ColumnDef>& defs = columns.columns();
    QList<int> source(defs.size(), -1);
    QList<bool> keptAsTyped(defs.size(), false);
    int link = -1;
    int edited = -1;
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const int column = mapping.indexOf(defs.at(i).name);
        source[i] = column < preview.columnCount() ? column : -1;
        keptAsTyped[i] = columns.isKeptAsTyped(defs.at(i).name);
        if (defs.at(i).name == QStringLiteral("F_mainID"))
            link = int(i);
        else if (defs.at(i).name == QStringLiteral("F_editDate"))
            edited = int(i);
    }
    // The sort keys follow the columns, each made from its text as written; a column's texts repeat
    // (types, departments, units), so each key is made once.
    const QList<SortKeyDef> keys = SortKeys::ofTable(columns.table());
    QList<qsizetype> keyOf(defs.size(), -1);
    for (qsizetype k = 0; k < keys.size(); ++k) {
        for (qsizetype i = 0; i < defs.size(); ++i) {
            if (defs.at(i).name.compare(keys.at(k).column, Qt::CaseInsensitive) == 0)
                keyOf[i] = k;
        }
    }
    std::vector<KeyCache> keyCache(size_t(keys.size()));
    constexpr size_t cachedKeys = 50000;

    // Many rows a statement: the engine then does its work for a statement (the key counter, the
    // table's and its indexes' cursors) once for all of them. The rows that do not fill the last
    // statement go through one of their own size.
    const int perRow = int(defs.size() + keys.size());
    const int batch = std::min(rowsPerStatement, std::max(total, 1));
    PreparedStatement insert(m_db);
    if (!insert.prepare(columns.insertStatement(batch)))
        return fail(insert.errorText());
    PreparedStatement rest(m_db);
    if (total % batch != 0 && !rest.prepare(columns.insertStatement(total % batch)))
        return fail(rest.errorText());
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return fail(m_db.lastError());
    // The new rows carry a link key no committed row has until the transaction gives each its own key:
    // rows of other workstations' imports are out of sight until they commit, with their keys set.
    const QVariant lowest = m_db.scalar(QStringLiteral("select coalesce(min(F_mainID), 0) from SETs"));
    if (!lowest.isValid())
        return fail(m_db.lastError());
    const qint64 marker = std::min<qint64>(lowest.toLongLong(), 0) - 1;
    const QString today = DateText::toStorage(m_today);
    const QString noDate = DateText::toStorage(QDate());

    // Binds the row to the values of the statement's row numbered `slot`.
    const auto bindRow = [&](PreparedStatement& statement, int slot, const SheetRow& row) {
        const int first = slot * perRow;
        const int keyIndex = first + int(defs.size());
        for (qsizetype i = 0; i < defs.size(); ++i) {
            const int index = first + int(i);
            if (i == link) {
                statement.bindInteger(index, marker);
                continue;
            }
            if (i == edited) {
                statement.bindText(index, today);
                continue;
            }
            const QStringView text = bindCell(statement, index, defs.at(i),
                                              source.at(i) < 0 ? QStringView() : row.view(source.at(i)),
                                              keptAsTyped.at(i), noDate);
            const qsizetype k = keyOf.at(i);
            if (k < 0)
                continue;
            if (text.isNull()) {
                statement.bindNull(keyIndex + int(k));
                continue;
            }
            KeyCache& cache = keyCache[size_t(k)];
            const std::u16string_view view(text.utf16(), size_t(text.size()));
            auto found = cache.find(view);
            if (found == cache.end())
                found =
                    cache.emplace(std::u16string(view), SortKeys::of(text.toString()).toByteArray()).first;
            statement.bindBlob(keyIndex + int(k), found->second);
        }
        // Keys without a text column stay null.
        for (qsizetype k = 0; k < keys.size(); ++k) {
            if (!keyOf.contains(k))
                statement.bindNull(keyIndex + int(k));
        }
    };

    for (int from = 0; from < total; from += batch) {
        // The bound keys lie in the caches until the statement has run, so a full cache is emptied only
        // between statements.
        for (KeyCache& cache : keyCache) {
            if (cache.size() >= cachedKeys)
                cache.clear();
        }
        const int rows = std::min(batch, total - from);
        PreparedStatement& statement = rows == batch ? insert : rest;
        for (int slot = 0; slot < rows; ++slot)
            bindRow(statement, slot, preview.row(from + slot));
        if (!statement.exec())
            return fail(statement.errorText());
        const int done = from + rows;
        if (m_progress && done / 500 != from / 500 && done < total && !m_progress(done, total))
            return fail(QString());
    }
    if (!m_db.execute(QStringLiteral("update SETs set F_mainID = F_ID where F_mainID = ?"), {marker}) ||
        !EquipmentChanges::announce(m_db))
        return fail(m_db.lastError());
    if (!transaction.commit())
        return fail(m_db.lastError());
    m_written = total;
    if (m_progress)
        m_progress(total, total);
    return true;
}
