#pragma once

#include <QString>

// Whether a file that is not the database in use (a backup, a file offered for restoring) is a
// sound database of this program: it opens read-only (nothing in it changes, no companion file is
// made), the engine's quick
// check finds no fault, it has the program's meta table and a schema version this program can open.
class DatabaseFileCheck {
public:
    // Empty when sound; otherwise the reason, in Chinese.
    static QString check(const QString& filePath);
};
