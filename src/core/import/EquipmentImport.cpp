#include "import/EquipmentImport.h"

#include "app/DateText.h"
#include "db/Database.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "equipment/EquipmentChanges.h"
#include "equipment/EquipmentStore.h"
#include "import/ImportPreviewModel.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The value a column of the insert takes from a checked preview cell, as TableColumns writes a record:
// texts trimmed unless kept as typed (an empty text as a null text), numbers 0 and dates the no-date
// value when empty, keys null when empty.
QVariant valueOf(const ColumnDef& column, QStringView cell, bool keptAsTyped) {
    switch (column.type) {
    case ColumnType::Double:
        return cell.isEmpty() ? 0.0 : cell.toDouble();
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::AutoNumber:
        return cell.isEmpty() ? QVariant() : QVariant(cell.toLongLong());
    case ColumnType::Boolean:
        return cell == u"1" ? 1 : 0;
    case ColumnType::Date:
        return cell.isEmpty() ? DateText::toStorage(QDate()) : cell.toString();
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::Time: {
        const QStringView text = keptAsTyped ? cell : cell.trimmed();
        return text.isEmpty() ? QString() : text.toString();
    }
    }
    return {};
}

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
    QList<qsizetype> keyColumn;
    for (const SortKeyDef& key : keys)
        keyColumn << std::distance(defs.cbegin(),
                                   std::find_if(defs.cbegin(), defs.cend(), [&key](const ColumnDef& d) {
                                       return d.name.compare(key.column, Qt::CaseInsensitive) == 0;
                                   }));
    QList<QHash<QString, QVariant>> keyCache(keys.size());
    constexpr qsizetype cachedKeys = 50000;

    // The statement outlives the transaction, so that it is released after a rollback, not inside a
    // transaction a failed insert has aborted.
    QSqlQuery insert(m_db.connection());
    if (!insert.prepare(columns.insertStatement()))
        return fail(insert.lastError().text());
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

    QVariantList values(defs.size() + keys.size());
    for (int r = 0; r < total; ++r) {
        const SheetRow& row = preview.row(r);
        for (qsizetype i = 0; i < defs.size(); ++i)
            values[i] = valueOf(defs.at(i), source.at(i) < 0 ? QStringView() : row.view(source.at(i)),
                                keptAsTyped.at(i));
        values[link] = marker;
        values[edited] = today;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const QString text =
                keyColumn.at(k) < defs.size() ? values.at(keyColumn.at(k)).toString() : QString();
            QHash<QString, QVariant>& cache = keyCache[k];
            auto found = cache.constFind(text);
            if (found == cache.cend()) {
                const QVariant key = SortKeys::of(text);
                if (cache.size() >= cachedKeys)
                    cache.clear();
                found = cache.insert(text, key);
            }
            values[defs.size() + k] = found.value();
        }
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.bindValue(int(i), values.at(i));
        if (!insert.exec())
            return fail(insert.lastError().text());
        if (m_progress && (r + 1) % 500 == 0 && !m_progress(r + 1, total))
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
