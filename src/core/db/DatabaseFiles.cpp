/*
 * Names the files the engine keeps beside a database and removes those that exist.
 */
#include "db/DatabaseFiles.h"

#include <QFile>
#include <QFileInfo>

QStringList DatabaseFiles::companionSuffixes() {
    return {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
}

// Tries every suffix even after one removal fails; a companion that does not exist counts as
// removed.
bool DatabaseFiles::removeCompanions(const QString& databaseFile) {
    bool removed = true;
    for (const QString& suffix : companionSuffixes()) {
        const QString companion = databaseFile + suffix;
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            removed = false;
    }
    return removed;
}
