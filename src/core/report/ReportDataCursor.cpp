/*
 * Runs a binding's statement through Database and walks its rows one by one. Each row is copied
 * into a list indexed by lowercase column name, and the row before it is kept for `showPrevious`.
 * `open` must come before `next` and `value`; it also resets the error, both rows and the
 * previous-row flag. The static `fields` learns column names by wrapping the statement in a query
 * that matches no rows.
 */
#include "report/ReportDataCursor.h"

#include "db/Database.h"

#include <QSqlError>
#include <QSqlRecord>

ReportDataCursor::ReportDataCursor(Database& db, const ReportDataBinding& binding)
    : m_db(db), m_binding(binding) {}

bool ReportDataCursor::open(const QVariant& masterKey) {
    m_error.clear();
    m_row.clear();
    m_previous.clear();
    m_showPrevious = false;
    // The binding's parameters are copied so they stay unchanged; a detail adds the master key as
    // the last one.
    QVariantList params = m_binding.statement.params;
    if (m_binding.isDetail())
        params.append(masterKey);
    m_query = m_db.run(m_binding.statement.text, params);
    if (!m_query.isActive()) {
        m_error = QStringLiteral("读取数据集“%1”失败：%2").arg(m_binding.name, m_db.lastError());
        return false;
    }
    const QSqlRecord record = m_query.record();
    m_columns.clear();
    // Keys are lowercased so `value` ignores case. When two columns share a name, the later index
    // replaces the earlier.
    for (int i = 0; i < record.count(); ++i)
        m_columns.insert(record.fieldName(i).toLower(), i);
    return true;
}

bool ReportDataCursor::next() {
    if (!m_query.isActive())
        return false;
    // A false `next` means either the end or an error, told apart by `lastError`. `finish` makes
    // the query inactive, so later calls return false at the check above.
    if (!m_query.next()) {
        if (m_query.lastError().isValid())
            m_error =
                QStringLiteral("读取数据集“%1”失败：%2").arg(m_binding.name, m_query.lastError().text());
        m_query.finish();
        return false;
    }
    // The swap moves the current row into `m_previous` without copying. `m_row` then holds the
    // older row, which is resized and overwritten.
    m_previous.swap(m_row);
    const int count = static_cast<int>(m_columns.size());
    m_row.resize(count);
    for (int i = 0; i < count; ++i)
        m_row[i] = m_query.value(i);
    return true;
}

QVariant ReportDataCursor::value(const QString& field) const {
    const QVariantList& row = m_showPrevious ? m_previous : m_row;
    // An unknown field gives -1, and before any row the list is empty; both cases give a null
    // QVariant.
    const int i = m_columns.value(field.toLower(), -1);
    return i >= 0 && i < row.size() ? row.at(i) : QVariant();
}

bool ReportDataCursor::fields(Database& db, const ReportDataBinding& binding, QStringList* fields,
                              QString* error) {
    QVariantList params = binding.statement.params;
    // A detail's key parameter gets a null value, since no rows are read and only the shape
    // matters.
    if (binding.isDetail())
        params.append(QVariant());
    // `WHERE 1 = 0` returns no rows but still yields the record's column names; the derived table
    // needs the alias `report_fields`.
    QSqlQuery query = db.run(
        QStringLiteral("SELECT * FROM (%1) report_fields WHERE 1 = 0").arg(binding.statement.text), params);
    if (!query.isActive()) {
        if (error)
            *error = QStringLiteral("读取数据集“%1”的字段失败：%2").arg(binding.name, db.lastError());
        return false;
    }
    const QSqlRecord record = query.record();
    fields->clear();
    for (int i = 0; i < record.count(); ++i)
        fields->append(record.fieldName(i));
    return true;
}
