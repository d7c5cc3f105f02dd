#include "import/EquipmentImport.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "equipment/EquipmentChanges.h"
#include "equipment/EquipmentStore.h"
#include "import/ImportPreviewModel.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QVariant valueOf(const ColumnDef& column, const QString& text) {
    switch (column.type) {
    case ColumnType::Double:
        return text.isEmpty() ? 0.0 : text.toDouble();
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return text.isEmpty() ? QVariant() : QVariant(text.toLongLong());
    case ColumnType::Boolean:
        return text == QStringLiteral("1");
    case ColumnType::Date:
        return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    default:
        return text;
    }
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
    const TableColumns& columns = EquipmentStore::columns();
    const ImportMapping& mapping = preview.mapping();
    const QString link = QStringLiteral("F_mainID");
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

    const int total = preview.rows();
    for (int r = 0; r < total; ++r) {
        TableRecord record = columns.blank();
        const SheetRow& row = preview.row(r);
        for (int c = 0; c < preview.columnCount(); ++c) {
            const QString text = row.at(c);
            if (!text.isEmpty())
                record.set(mapping.at(c).target.name, valueOf(mapping.at(c).target, text));
        }
        record.set(link, marker);
        record.set(QStringLiteral("F_editDate"), m_today);
        const QVariantList values = columns.insertValues(columns.written(record));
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
