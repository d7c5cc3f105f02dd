/*
 * Checks the tables and columns in Schema::tables() against the open database. missingTables asks
 * the database about each table, and missingColumns probes each present table with SELECTs that
 * return no rows, so only whether the names resolve matters.
 */
#include "db/SchemaAudit.h"

#include "db/Database.h"
#include "db/Schema.h"

QStringList SchemaAudit::missingTables(Database& db) {
    QStringList missing;
    for (const TableDef& table : Schema::tables()) {
        if (!db.tableExists(table.name))
            missing << table.name;
    }
    return missing;
}

QStringList SchemaAudit::missingColumns(Database& db) {
    QStringList missing;
    for (const TableDef& table : Schema::tables()) {
        // Absent tables are skipped here because missingTables already names them.
        if (!db.tableExists(table.name))
            continue;
        QStringList names;
        for (const ColumnDef& column : table.columns)
            names << column.name;
        // One statement per table when every column is there; column by column only to name the gaps.
        if (db.execute(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                           .arg(names.join(QStringLiteral(", ")), table.name)))
            continue;
        for (const QString& name : names) {
            if (!db.execute(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(name, table.name)))
                missing << table.name + QLatin1Char('.') + name;
        }
    }
    return missing;
}
