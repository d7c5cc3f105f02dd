#pragma once

#include <QString>

class DatabaseAddress;
class ProgramFolder;

// Makes a new database file of this program: every table with the rows a new database comes with.
class DatabaseCreator {
public:
    // Refuses when the file already exists. The database is built under a temporary name in the
    // target's folder and renamed into place only when complete, so a failure never leaves a
    // half-built file under the real name. The folder must exist. On failure, error (when given)
    // receives the reason.
    static bool create(const QString& filePath, const ProgramFolder& folder, QString* error);

    // Builds the register in an empty database on a server, in one transaction. Refuses a database that
    // already holds tables.
    static bool createOnServer(const DatabaseAddress& address, const ProgramFolder& folder, QString* error);
};
