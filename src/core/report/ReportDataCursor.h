#pragma once

#include "report/ReportDataBinding.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

class Database;

// The rows of a bound dataset read one at a time from its statement, as the report prints them: only
// the current row and the one before it are held, so a report of any length needs little memory. The
// row before is what group footers print after the rows of their group.
class ReportDataCursor {
public:
    ReportDataCursor(Database& db, const ReportDataBinding& binding);

    const ReportDataBinding& binding() const { return m_binding; }

    // Runs the statement (a detail's with the master key appended). False with errorText() set.
    bool open(const QVariant& masterKey = {});
    // Moves to the next row; false at the end or after a failure (errorText() then says why). At the
    // end the last row stays readable.
    bool next();
    // Reads the fields of the row before the current one instead of the current one.
    void showPrevious(bool previous) { m_showPrevious = previous; }
    // The field's value in the row read (case ignored); null for an unknown field or before any row.
    QVariant value(const QString& field) const;
    const QString& errorText() const { return m_error; }

    // The dataset's fields, found without reading its rows (an empty list still has its fields).
    static bool fields(Database& db, const ReportDataBinding& binding, QStringList* fields, QString* error);

private:
    Database& m_db;
    ReportDataBinding m_binding;
    QSqlQuery m_query;
    QHash<QString, int> m_columns;
    QVariantList m_row;
    QVariantList m_previous;
    bool m_showPrevious = false;
    QString m_error;
};
