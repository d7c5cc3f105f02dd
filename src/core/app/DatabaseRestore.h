#pragma once

#include <QString>

class DataModule;

// Puts a backup in place of the database in use, safely. The chosen file must be a sound database of
// this program of a version it opens (a dump of one on a server), else nothing changes. A copy of the
// database in use is written first (beside the database file; on a server into the backup folder);
// every connection of the program is closed, the file is put in place by a rename and the register is
// opened again, its schema upgraded. When opening the restored register fails, the copy is put back and
// opened.
class DatabaseRestore {
public:
    enum class Result {
        Restored,   // the register in use is now the file's
        Refused,    // nothing changed: errorString() says why
        InUse,      // nothing changed: another program has the database open
        RolledBack, // the file was put in place but could not be opened: the old database is back
        Failed,     // neither the file nor the old database could be opened: see safetyCopy()
    };

    explicit DatabaseRestore(DataModule& data);
    virtual ~DatabaseRestore() = default;
    DatabaseRestore(const DatabaseRestore&) = delete;
    DatabaseRestore& operator=(const DatabaseRestore&) = delete;

    // Empty when the file can replace the register in use; otherwise why not, in Chinese.
    QString checkFile(const QString& filePath) const;

    Result restore(const QString& filePath);

    QString errorString() const { return m_error; }
    // Where the register in use before the restore was kept; empty before one was written.
    QString safetyCopy() const { return m_safetyCopy; }

    static QString inUseText();

protected:
    // Opens the register again after its file was replaced; false with the reason in *error.
    virtual bool reopen(QString* error);

private:
    Result restoreFile(const QString& filePath);
    Result restoreOnServer(const QString& filePath);
    // Closes every connection of the program to the register.
    void closeConnections();
    // Writes the copy of the register in use; false with the reason in m_error.
    bool writeSafetyCopy(const QString& folder, const QString& suffix);
    // Puts the file in place of the database file, which no connection has open.
    bool replaceDatabaseFile(const QString& databaseFile, const QString& source, QString* error);
    Result refuse(const QString& reason);
    // Logs the restore in the restored register.
    Result restored(const QString& filePath);
    Result reopenAfterFailure(Result result, const QString& reason);

    DataModule& m_data;
    QString m_error;
    QString m_safetyCopy;
};
