/*
 * Reads a statement's rows forward through one QSqlQuery, keeping only the current row's values.
 * The constructor takes the row count from the count statement, runs the statement through restart
 * and records the field names. data() calls seek, which steps forward, re-runs the statement to go
 * back, and on any failure stores the reason through failRead so every later read returns nothing.
 * The query state is mutable because const data() moves it.
 */
#include "grid/SequentialQueryModel.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "grid/GridRoles.h"

#include <QSqlError>
#include <QSqlRecord>

SequentialQueryModel::SequentialQueryModel(Database& db, const SqlStatement& statement,
                                           const SqlStatement& countStatement, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_statement(statement) {
    const QVariant count = db.scalar(countStatement.text, countStatement.params);
    if (!count.isValid()) {
        failRead(db.lastError());
        return;
    }
    // The count is fixed here: fewer rows than counted become a read error in seek.
    m_count = count.toInt();
    if (!restart())
        return;
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fields << Schema::columnSpelling(record.fieldName(i));
    m_valid = true;
}

bool SequentialQueryModel::restart() const {
    m_query = m_db.run(m_statement.text, m_statement.params);
    m_position = -1;
    m_values.clear();
    // failRead always returns false, so this gives true for an active query and otherwise records
    // the error and gives false.
    return m_query.isActive() || failRead(m_db.lastError());
}

bool SequentialQueryModel::failRead(const QString& text) const {
    m_error = text.isEmpty() ? QStringLiteral("读取数据失败。") : text;
    m_values.clear();
    return false;
}

bool SequentialQueryModel::seek(int row) const {
    // A stored error sticks: the statement is never re-run, so ReadErrorRole keeps reporting it.
    if (!m_error.isEmpty())
        return false;
    if (row == m_position)
        return true;
    // Going back re-runs the statement from the start: asking for row 2 after row 5 reads rows 0
    // to 2 again.
    if (row < m_position && !restart())
        return false;
    while (m_position < row) {
        if (!m_query.next()) {
            const QString engine = m_query.lastError().text().trimmed();
            // Without engine text the short read is told with counts: if 10 rows were counted and
            // next() fails moving to index 7, m_position is 6 and the message says 7 rows were
            // read.
            return failRead(
                engine.isEmpty()
                    ? QStringLiteral("只读到 %1 行，少于统计的 %2 行。").arg(m_position + 1).arg(m_count)
                    : engine);
        }
        ++m_position;
    }
    m_values.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_values << m_query.value(i);
    return true;
}

int SequentialQueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int SequentialQueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant SequentialQueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || !seek(index.row()))
        return {};
    // A column beyond the stored values gives an invalid QVariant.
    return m_values.value(index.column());
}

QVariant SequentialQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The error is given for any section; an invalid QVariant means no failure so far.
    if (orientation == Qt::Vertical && role == GridRoles::ReadErrorRole)
        return m_error.isEmpty() ? QVariant() : QVariant(m_error);
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == GridRoles::FieldNameRole)
        return m_fields.at(section);
    return {};
}
