/*
 * Loads the import mapping of a table from cfg_import and keeps it in step with a sheet's
 * headings. load() checks each configured row against the schema. indexOf and isMapped answer
 * lookups on the columns, and matchTo corrects or clears the headings for the sheet in hand.
 */
#include "import/ImportMapping.h"

#include "db/Database.h"

#include <QSqlQuery>

std::optional<ImportMapping> ImportMapping::load(Database& db, const QString& table, QString* error) {
    const TableDef* def = Schema::table(table);
    QSqlQuery query = db.run(QStringLiteral("select F_fieldName, F_Field, S_Field from cfg_import "
                                            "where F_tablename = ? and F_iFlag = 1 order by F_ID"),
                             {table});
    // A failed query gives no mapping; an unknown table still gives an empty mapping, since every
    // row is then skipped.
    if (!query.isActive()) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    ImportMapping mapping;
    while (query.next()) {
        const ColumnDef* target = def ? def->column(query.value(2).toString().trimmed()) : nullptr;
        // Auto-number targets are never written, and a later row for an already mapped target is
        // dropped, so the first row by F_ID wins.
        if (!target || target->type == ColumnType::AutoNumber || mapping.indexOf(target->name) >= 0)
            continue;
        // The heading is trimmed here but the caption is not.
        mapping.m_columns.append({query.value(0).toString(), query.value(1).toString().trimmed(), *target});
    }
    return mapping;
}

int ImportMapping::indexOf(const QString& targetColumn) const {
    for (int i = 0; i < size(); ++i) {
        // The comparison ignores letter case, matching how the schema names are looked up.
        if (m_columns.at(i).target.name.compare(targetColumn, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ImportMapping::isMapped() const {
    return std::any_of(m_columns.cbegin(), m_columns.cend(),
                       [](const Column& c) { return !c.heading.isEmpty(); });
}

QStringList ImportMapping::matchTo(const QStringList& sheetHeadings) {
    QStringList cleared;
    for (Column& column : m_columns) {
        if (column.heading.isEmpty() || sheetHeadings.contains(column.heading))
            continue;
        // The first sheet heading that equals this one once blanks are trimmed and case is ignored
        // is taken as it stands: heading "Code" against a sheet heading " code " becomes " code ".
        const auto found =
            std::find_if(sheetHeadings.cbegin(), sheetHeadings.cend(), [&column](const QString& h) {
                return h.trimmed().compare(column.heading, Qt::CaseInsensitive) == 0;
            });
        if (found != sheetHeadings.cend()) {
            column.heading = *found;
        } else {
            // Cleared headings are listed in mapping order.
            cleared << column.heading;
            column.heading.clear();
        }
    }
    return cleared;
}
