/*
 * Exports a list inside one read snapshot: it prepares a SafeFileTarget, opens a read transaction
 * and runs the dialect's snapshot statements, reads the rows through a SequentialQueryModel, has
 * GridSheetWriter write them at the target's temporary path, and commits the target only when the
 * writer succeeds.
 */
#include "grid/ListExport.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "grid/SequentialQueryModel.h"

ListExport::ListExport(Database& db, const SqlStatement& rows, const SqlStatement& count,
                       const GridColumns& columns)
    : m_db(db), m_rows(rows), m_count(count), m_columns(columns) {}

bool ListExport::fail(const QString& text) {
    m_error = text;
    return false;
}

bool ListExport::write(const QString& path, const QString& sheetName, SafeFileTarget::Existing existing) {
    m_error.clear();
    m_cancelled = false;
    m_rowsWritten = 0;
    // Prepared before any database work, so an unusable target fails without touching the
    // database.
    SafeFileTarget target(path, existing);
    if (!target.prepare())
        return fail(target.errorString());
    // Nothing is written here: the transaction only holds one snapshot and is rolled back.
    Transaction snapshot(m_db, Transaction::Purpose::ReadSnapshot);
    if (!snapshot.isActive())
        return fail(QStringLiteral("读取数据失败：") + m_db.lastError());
    for (const QString& statement : m_db.dialect().readSnapshot()) {
        if (!m_db.execute(statement))
            return fail(QStringLiteral("读取数据失败：") + m_db.lastError());
    }
    const SequentialQueryModel model(m_db, m_rows, m_count);
    if (!model.isValid())
        return fail(QStringLiteral("读取数据失败：") + model.errorText());
    GridSheetWriter writer(model, m_columns);
    writer.setProgress(m_progress);
    // A zero or negative m_rowsPerSheet keeps the writer's own default.
    if (m_rowsPerSheet > 0)
        writer.setRowsPerSheet(m_rowsPerSheet);
    const bool written = writer.write(target.temporaryPath(), sheetName);
    // A cancel reaches fail with the writer's empty error text; m_cancelled is what tells a cancel
    // from a failure.
    m_cancelled = writer.wasCancelled();
    if (!written)
        return fail(writer.errorText());
    if (!target.commit())
        return fail(target.errorString());
    m_rowsWritten = writer.rowsWritten();
    return true;
}
