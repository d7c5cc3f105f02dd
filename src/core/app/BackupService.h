#pragma once

#include "app/SafeFileTarget.h"

#include <QString>

class Database;
class DataServices;
class DatabaseAddress;

// Consistent copies of the database in use and its compaction. A copy is written by the engine
// itself (never a raw copy of an open file), so it is sound even while another connection writes.
class BackupService {
public:
    explicit BackupService(DataServices& services);

    // The daily automatic backup: into the folder of SysInfo.F_BakPath (asking to create it when
    // missing), one file "dpyyyyMMdd.back" per day; a sound file of the day is kept, a damaged one is
    // written again. Returns true when a sound file of today exists afterwards.
    bool autoBackup();

    // Runs the automatic backup when the mode asks for it today: 1 every start, 2 on Mondays,
    // 3 on the first day of the month; other modes never.
    bool runsToday(int mode) const;
    void autoBackupForMode(int mode);

    // Writes a consistent copy of the database to the file, which must not exist yet, readable by its
    // owner only. The copy is written beside the target and renamed into place when complete. On
    // failure the reason is in *error and no partial file is left behind.
    bool backupTo(const QString& filePath, QString* error = nullptr);

    // A consistent copy as backupTo writes it, on a connection of its own to the database at the address,
    // for running on a worker thread while the window goes on painting. With replace, a file of that
    // name (the operator agreed) is replaced, only once the new copy is complete. Empty text when
    // written, else the reason.
    static QString copyOn(const DatabaseAddress& address, const QString& filePath, bool replace);

    // The name of today's automatic backup file.
    QString dailyFileName() const;

    // Compacts the database in use, closing the connection before and opening it again after.
    bool compact();

private:
    // Whether the folder has room for a copy of the database; when not, *error says how much is needed
    // and free. A server's dump is not measured beforehand.
    static bool hasRoomIn(Database& db, const QString& folder, QString* error);
    static bool writeCopy(Database& db, const QString& filePath, SafeFileTarget::Existing existing,
                          QString* error);

    DataServices& m_services;
};
