/*
 * Adds or drops a trigger that aborts matching writes, in the dialect of the open engine. A file
 * database gets a SQLite trigger that raises abort. The server gets a PL/pgSQL function and a row
 * trigger that calls it.
 */
#include "support/RefusedWrites.h"

#include "db/Database.h"

bool RefusedWrites::install(Database& db, const QString& name, const QString& event, const QString& table,
                            const QString& when) {
    if (!db.isServer()) {
        // SQLite takes the condition as "when <expr>" before begin; the server form below wraps it
        // in parentheses after "for each row".
        const QString condition = when.isEmpty() ? QString() : QStringLiteral(" when ") + when;
        return db.execute(
            QStringLiteral("create trigger %1 before %2 on %3%4 begin select raise(abort, 'refused'); end")
                .arg(name, event, table, condition));
    }
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" when (%1)").arg(when);
    // The shared function trsets_refuse is created or replaced on every install, so several
    // triggers can call it.
    return db.execute(
               QStringLiteral("create or replace function trsets_refuse() returns trigger language plpgsql "
                              "as $$ begin raise exception 'refused'; end $$")) &&
           db.execute(QStringLiteral(
                          "create trigger %1 before %2 on %3 for each row%4 execute function trsets_refuse()")
                          .arg(name, event, table, condition));
}

bool RefusedWrites::remove(Database& db, const QString& name, const QString& table) {
    // On the server a trigger is dropped from its table. SQLite trigger names are database-wide,
    // so the table is not used there.
    return db.execute(db.isServer() ? QStringLiteral("drop trigger %1 on %2").arg(name, table)
                                    : QStringLiteral("drop trigger %1").arg(name));
}
