#pragma once

#include "db/DatabaseAddress.h"

#include <QString>

// Copies of a server database made by the server's own tools (pg_dump, in its custom format, read back
// by pg_restore). The password kept for the run reaches the tool through its environment, never its
// command line.
class ServerDump {
public:
    // True when pg_dump can be found on the search path.
    static bool available();
    // Writes a dump of the database to the file; false with the tool's message in *error.
    static bool write(const DatabaseAddress& address, const QString& filePath, QString* error);
    // Said when pg_dump is missing.
    static QString missingText();

    // True when pg_restore can be found on the search path.
    static bool restoreAvailable();
    static QString restoreMissingText();
    // The schema version of the register a dump holds; 0, with the reason in *error, when the file is no
    // dump pg_restore reads or holds no register of this program.
    static int dumpedVersion(const QString& filePath, QString* error);
    // Replaces the register on the server by the dump's, in one transaction: on failure the database is
    // as it was, with the tool's message in *error.
    static bool restore(const DatabaseAddress& address, const QString& filePath, QString* error);
};
