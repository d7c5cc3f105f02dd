/*
 * Builds, as SQL text, the statements that keep a count and scaled sums of SETs for each group in
 * t_SetTotals, and the statement that reads them back. The column lists (four keys, the count,
 * every Double column) feed value lists of one of three shapes: for one row (rowValues), for a
 * source grouped by the four keys (groupValues), or for rows already shaped like the totals
 * (keptValues). addition turns such a list into an upsert that adds into the group's stored row,
 * and appending turns it into a plain insert into the delta table. create runs the table, the
 * index, the first fill and then the triggers, in that order; drop removes triggers, functions and
 * then tables.
 */
#include "db/EquipmentTotalsTable.h"

#include "db/Database.h"
#include "db/Schema.h"

// The order is part of the contract: every "GROUP BY 1, 2, 3, 4" below refers to these four
// positions, and columns() and every value list put them first.
const QStringList& EquipmentTotalsTable::keyColumns() {
    static const QStringList columns{QStringLiteral("F_type"), QStringLiteral("F_useDept"),
                                     QStringLiteral("F_useStatus"), QStringLiteral("F_useFlag")};
    return columns;
}

// Worked out once, on the first call, from the schema's SETs definition: every Double column in
// schema order. The same order fixes the columns of the table and of every value list, so an
// insert's names and values line up.
const QStringList& EquipmentTotalsTable::summedColumns() {
    static const QStringList columns = [] {
        QStringList names;
        for (const ColumnDef& column : Schema::table(QStringLiteral("SETs"))->columns) {
            if (column.type == ColumnType::Double)
                names << column.name;
        }
        return names;
    }();
    return columns;
}

QStringList EquipmentTotalsTable::columns() {
    // For example F_type, F_useDept, F_useStatus, F_useFlag, F_count, then the summed columns;
    // every value list built below has this length and order.
    return keyColumns() + QStringList{countColumn()} + summedColumns();
}

// The text keys are wrapped so that a missing text joins the empty-text group. With prefix "NEW."
// this gives "coalesce(NEW.F_type, '')", while the flag stays "NEW.F_useFlag".
QStringList EquipmentTotalsTable::keyValues(const QString& prefix) {
    QStringList values;
    for (const QString& key : keyColumns()) {
        values << (key == QStringLiteral("F_useFlag")
                       ? prefix + key
                       : QStringLiteral("coalesce(%1%2, '')").arg(prefix, key));
    }
    return values;
}

// With prefix "OLD." and sign "-", a row is counted as -1, and a column holding 12.345 gives
// "-CAST(round(coalesce(OLD.col, 0) * 10000) AS BIGINT)", that is -123450. Each value is rounded
// to whole ten-thousandths before it is added, so sums stay exact integers whatever the order of
// additions.
QStringList EquipmentTotalsTable::rowValues(const QString& prefix, const QString& sign) {
    QStringList values = keyValues(prefix);
    values << sign + QStringLiteral("1");
    for (const QString& column : summedColumns())
        values << QStringLiteral("%1CAST(round(coalesce(%2%3, 0) * %4) AS BIGINT)")
                      .arg(sign, prefix, column)
                      .arg(Scale);
    return values;
}

// There is no prefix because the tail names the grouped source (SETs, old_rows or new_rows). The
// sign applies to the aggregate, as in "-count(*)", so a whole group of removed rows is taken out
// in one row.
QStringList EquipmentTotalsTable::groupValues(const QString& sign) {
    QStringList values = keyValues(QString());
    values << sign + QStringLiteral("count(*)");
    for (const QString& column : summedColumns())
        values << QStringLiteral("%1sum(CAST(round(coalesce(%2, 0) * %3) AS BIGINT))")
                      .arg(sign, column)
                      .arg(Scale);
    return values;
}

// The keys are taken as they stand, since rows of the totals or the delta already hold them
// coalesced.
QStringList EquipmentTotalsTable::keptValues() {
    QStringList values = keyColumns();
    for (const QString& column : QStringList{countColumn()} + summedColumns())
        values << QStringLiteral("sum(%1)").arg(column);
    return values;
}

// The conflict target is the four key columns, which the unique index made in create serves. On a
// clash, each count and sum adds the incoming (excluded) value to the stored one, so a negative
// value takes rows out of a group. An empty tail gives a single VALUES row; otherwise the values
// are selected from the tail's source.
QString EquipmentTotalsTable::addition(const QStringList& values, const QString& tail) {
    QStringList updates;
    for (const QString& column : QStringList{countColumn()} + summedColumns())
        updates << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(column, name());
    const QString source = tail.isEmpty()
                               ? QStringLiteral("VALUES (%1)").arg(values.join(QStringLiteral(", ")))
                               : QStringLiteral("SELECT %1%2").arg(values.join(QStringLiteral(", ")), tail);
    return QStringLiteral("INSERT INTO %1 (%2) %3 ON CONFLICT (%4) DO UPDATE SET %5")
        .arg(name(), columns().join(QStringLiteral(", ")), source, keyColumns().join(QStringLiteral(", ")),
             updates.join(QStringLiteral(", ")));
}

// There is no conflict clause, so one group can collect many delta rows, each a signed change,
// until a read folds them in.
QString EquipmentTotalsTable::appending(const QStringList& values, const QString& tail) {
    const QString source = tail.isEmpty()
                               ? QStringLiteral("VALUES (%1)").arg(values.join(QStringLiteral(", ")))
                               : QStringLiteral("SELECT %1%2").arg(values.join(QStringLiteral(", ")), tail);
    return QStringLiteral("INSERT INTO %1 (%2) %3")
        .arg(deltaName(), columns().join(QStringLiteral(", ")), source);
}

// On SQLite the triggers have already kept the totals current, so a plain select is enough. On a
// server the first CTE deletes every delta row and returns it, and the second sums those rows per
// group into the totals.
QString EquipmentTotalsTable::reading(const SqlDialect& dialect, const QStringList& selected,
                                      const QString& conditions) {
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE %3");
    if (dialect.engine() == SqlDialect::Engine::Sqlite)
        return read.arg(selected.join(QStringLiteral(", ")), name(), conditions);
    // The statement reads one snapshot: the totals and the changes as they were before its own fold.
    const QString all = columns().join(QStringLiteral(", "));
    // The outer select still sees the old totals and the delta rows, because they share one
    // snapshot. It therefore reads their union, and one group can come out in several rows: one
    // from the totals and one for each pending change. The selected expressions have to sum over
    // them to give the group's figure.
    return QStringLiteral("WITH moved AS (DELETE FROM %1 RETURNING %2), folded AS (%3) ")
               .arg(deltaName(), all,
                    addition(keptValues(), QStringLiteral(" FROM moved WHERE 1=1 GROUP BY 1, 2, 3, 4"))) +
           read.arg(selected.join(QStringLiteral(", ")),
                    QStringLiteral("(SELECT %2 FROM %1 UNION ALL SELECT %2 FROM %3) AS kept")
                        .arg(name(), all, deltaName()),
                    conditions);
}

// A key column takes the type the dialect gives its SETs column, except that a boolean becomes
// INTEGER. All columns are NOT NULL, which the coalesce in keyValues satisfies for texts. The
// count and the sums are BIGINT holding the scaled integers.
bool EquipmentTotalsTable::create(Database& db) {
    QStringList definitions;
    for (const QString& key : keyColumns()) {
        const ColumnDef* def = Schema::table(QStringLiteral("SETs"))->column(key);
        definitions << key + QLatin1Char(' ') +
                           (def->type == ColumnType::Boolean
                                ? QStringLiteral("INTEGER")
                                : db.dialect().columnDefinition(def->type, def->length)) +
                           QStringLiteral(" NOT NULL");
    }
    for (const QString& column : QStringList{countColumn()} + summedColumns())
        definitions << column + QStringLiteral(" BIGINT NOT NULL");
    // The "WHERE 1=1" keeps SQLite from reading the ON of the following ON CONFLICT as a join
    // constraint of the SELECT.
    const QString grouped = QStringLiteral(" FROM %1 WHERE 1=1 GROUP BY 1, 2, 3, 4");
    // The index must exist before the fill, whose ON CONFLICT needs it. The fill groups every
    // existing SETs row and runs before any trigger exists, so no row is counted twice.
    QStringList statements{
        QStringLiteral("CREATE TABLE %1 (%2)").arg(name(), definitions.join(QStringLiteral(", "))),
        QStringLiteral("CREATE UNIQUE INDEX ux_settotals_key ON %1 (%2)")
            .arg(name(), keyColumns().join(QStringLiteral(", "))),
        addition(groupValues(QString()), grouped.arg(QStringLiteral("SETs")))};
    // The update trigger fires only when the UPDATE sets a key or summed column. Taking the old
    // row out before adding the new one moves a row between groups: for a department changed from
    // A to B, A's count goes -1 and B's goes +1.
    if (db.dialect().engine() == SqlDialect::Engine::Sqlite) {
        // A row at a time, written over in place: the engine has no statement-level triggers.
        statements << QStringLiteral("CREATE TRIGGER tr_settotals_insert AFTER INSERT ON SETs BEGIN %1; END")
                          .arg(addition(rowValues(QStringLiteral("NEW."), QString()), {}))
                   << QStringLiteral("CREATE TRIGGER tr_settotals_delete AFTER DELETE ON SETs BEGIN %1; END")
                          .arg(addition(rowValues(QStringLiteral("OLD."), QStringLiteral("-")), {}))
                   << QStringLiteral(
                          "CREATE TRIGGER tr_settotals_update AFTER UPDATE OF %1 ON SETs BEGIN %2; %3; END")
                          .arg((keyColumns() + summedColumns()).join(QStringLiteral(", ")),
                               addition(rowValues(QStringLiteral("OLD."), QStringLiteral("-")), {}),
                               addition(rowValues(QStringLiteral("NEW."), QString()), {}));
    } else {
        // Changes are appended, never written over (see the class comment): an insert a row at a time (a
        // statement-level trigger with its transition table costs about a millisecond a statement, and
        // an import inserts its rows one by one), an update or delete once per statement over the rows
        // it changed, a group at a time.
        statements
            << QStringLiteral("CREATE TABLE %1 (%2)").arg(deltaName(), definitions.join(QStringLiteral(", ")))
            << QStringLiteral("CREATE FUNCTION trsets_settotals_row() RETURNS trigger LANGUAGE plpgsql "
                              "AS $body$ BEGIN %1; RETURN NULL; END $body$")
                   .arg(appending(rowValues(QStringLiteral("NEW."), QString()), {}))
            << QStringLiteral("CREATE FUNCTION trsets_settotals() RETURNS trigger LANGUAGE plpgsql AS $body$ "
                              "BEGIN %1; IF TG_OP = 'UPDATE' THEN %2; END IF; RETURN NULL; END $body$")
                   .arg(appending(groupValues(QStringLiteral("-")), grouped.arg(QStringLiteral("old_rows"))),
                        appending(groupValues(QString()), grouped.arg(QStringLiteral("new_rows"))))
            << QStringLiteral("CREATE TRIGGER tr_settotals_insert AFTER INSERT ON SETs FOR EACH ROW "
                              "EXECUTE FUNCTION trsets_settotals_row()")
            << QStringLiteral("CREATE TRIGGER tr_settotals_update AFTER UPDATE ON SETs REFERENCING OLD "
                              "TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION "
                              "trsets_settotals()")
            << QStringLiteral("CREATE TRIGGER tr_settotals_delete AFTER DELETE ON SETs REFERENCING OLD "
                              "TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION trsets_settotals()");
    }
    // Stops at the first statement that fails and returns false; statements already run are not
    // undone here.
    for (const QString& statement : statements) {
        if (!db.execute(statement))
            return false;
    }
    return true;
}

// Triggers go before the functions they call, and tables go last. IF EXISTS lets this run on a
// database that has only part of the set, such as a SQLite one, which never has the delta table or
// functions. Server syntax needs the trigger's table named, hence " ON SETs".
bool EquipmentTotalsTable::drop(Database& db) {
    const bool sqlite = db.dialect().engine() == SqlDialect::Engine::Sqlite;
    QStringList statements;
    for (const char* trigger : {"tr_settotals_insert", "tr_settotals_update", "tr_settotals_delete"})
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1%2")
                          .arg(QLatin1String(trigger), sqlite ? QString() : QStringLiteral(" ON SETs"));
    if (!sqlite)
        statements << QStringLiteral("DROP FUNCTION IF EXISTS trsets_settotals()")
                   << QStringLiteral("DROP FUNCTION IF EXISTS trsets_settotals_row()");
    statements << QStringLiteral("DROP TABLE IF EXISTS %1").arg(name())
               << QStringLiteral("DROP TABLE IF EXISTS %1").arg(deltaName());
    for (const QString& statement : statements) {
        if (!db.execute(statement))
            return false;
    }
    return true;
}
