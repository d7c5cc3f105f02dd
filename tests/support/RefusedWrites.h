#pragma once

#include <QString>

class Database;

// Makes the database refuse some writes to a table, as a full disk or a broken constraint would: a
// trigger named `name` aborts every `event` ("insert", "delete", "update" or "update of <column>") on the
// table, or only those on rows matching `when` (a condition on new.<column> or old.<column>).
class RefusedWrites {
public:
    static bool install(Database& db, const QString& name, const QString& event, const QString& table,
                        const QString& when = {});
    static bool remove(Database& db, const QString& name, const QString& table);
};
