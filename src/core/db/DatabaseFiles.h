#pragma once

#include <QString>
#include <QStringList>

// The files the engine keeps beside a database file: the write-ahead log, its shared-memory index and
// the rollback journal.
class DatabaseFiles {
public:
    static QStringList companionSuffixes();
    // Removes the companion files of a database file that is not open; true when none is left.
    static bool removeCompanions(const QString& databaseFile);
};
