#pragma once

#include "db/SqlStatement.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

class Database;

// The rows of a statement for reading from first to last, as an export or a printout does: only the
// row being read is held in memory, so a million rows cost no more than one. Reading rows in order is
// cheap; going back re-runs the statement. The row count comes from SQL. The horizontal header gives
// the field names (DisplayRole and GridRoles::FieldNameRole). A row that cannot be read (an engine
// error, or fewer rows than counted) is remembered: errorText() and the vertical header's
// GridRoles::ReadErrorRole then tell why, and every later row reads as empty.
class SequentialQueryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The statement must be complete, ordering included; countStatement counts its rows.
    SequentialQueryModel(Database& db, const SqlStatement& statement, const SqlStatement& countStatement,
                         QObject* parent = nullptr);

    // False when the count or the statement failed.
    bool isValid() const { return m_valid; }
    // Why the count, the statement or a row could not be read; empty while reading goes well.
    const QString& errorText() const { return m_error; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool restart() const;
    bool seek(int row) const;
    bool failRead(const QString& text) const;

    Database& m_db;
    SqlStatement m_statement;
    QStringList m_fields;
    int m_count = 0;
    bool m_valid = false;
    mutable QString m_error;
    mutable QSqlQuery m_query;
    mutable int m_position = -1; // the row m_values holds
    mutable QVariantList m_values;
};
