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
};
