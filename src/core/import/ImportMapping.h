#pragma once

#include "db/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// What a spreadsheet import writes: the importable columns of the target table as cfg_import offers
// them (F_iFlag = 1), in the order the table returns them, each with the caption the operator knows,
// the spreadsheet heading mapped to it (empty: not imported) and the target column as the schema
// describes it. The mapping is edited for one import only; nothing is written back.
class ImportMapping {
public:
    struct Column {
        QString caption;  // F_fieldName
        QString heading;  // F_Field: the spreadsheet heading, empty when the column is not imported
        ColumnDef target; // S_Field as the schema spells and types it
    };

    // The mapping of the table ("sets" for the equipment table). Rows naming a column the table does
    // not have, or naming one a second time, are left out: nothing could be written through them.
    // Nothing, with *error set, when the rows cannot be read.
    static std::optional<ImportMapping> load(Database& db, const QString& table, QString* error);

    const QList<Column>& columns() const { return m_columns; }
    int size() const { return int(m_columns.size()); }
    const Column& at(int i) const { return m_columns.at(i); }
    void setHeading(int i, const QString& heading) { m_columns[i].heading = heading; }
    // The column writing that target column, or -1.
    int indexOf(const QString& targetColumn) const;
    // Whether any column has a heading.
    bool isMapped() const;

    // Matches the headings to those of a sheet: a heading the sheet has in other letter case or with
    // blanks around it takes the sheet's spelling; one the sheet lacks is cleared, since no value
    // could come from it. Returns the headings cleared.
    QStringList matchTo(const QStringList& sheetHeadings);

private:
    QList<Column> m_columns;
};
