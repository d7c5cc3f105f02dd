#include "grid/SequentialQueryModel.h"

#include "db/Database.h"
#include "grid/GridRoles.h"

#include <QSqlRecord>

SequentialQueryModel::SequentialQueryModel(Database& db, const SqlStatement& statement,
                                           const SqlStatement& countStatement, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_statement(statement) {
    const QVariant count = db.scalar(countStatement.text, countStatement.params);
    if (!count.isValid()) {
        m_error = db.lastError();
        return;
    }
    m_count = count.toInt();
    if (!restart())
        return;
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fields << record.fieldName(i);
    m_valid = true;
}

bool SequentialQueryModel::restart() const {
    m_query = m_db.run(m_statement.text, m_statement.params);
    m_position = -1;
    m_values.clear();
    if (!m_query.isActive()) {
        const_cast<SequentialQueryModel*>(this)->m_error = m_db.lastError();
        return false;
    }
    return true;
}

bool SequentialQueryModel::seek(int row) const {
    if (row == m_position)
        return true;
    if (row < m_position && !restart())
        return false;
    while (m_position < row) {
        if (!m_query.next())
            return false;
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
    return m_values.value(index.column());
}

QVariant SequentialQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == GridRoles::FieldNameRole)
        return m_fields.at(section);
    return {};
}
