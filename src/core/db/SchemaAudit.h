#pragma once

#include <QStringList>

class Database;

// What of the program's schema an open database lacks: tables, and columns of the tables it has.
// Looked for with ordinary statements, so any engine answers.
class SchemaAudit {
public:
    // The program's tables the database does not have.
    static QStringList missingTables(Database& db);
    // "table.column" for every column the program uses that a present table does not have.
    static QStringList missingColumns(Database& db);
};
