#pragma once

#include <QString>

// The folder that holds config.ini, data/, images/, Qr/, the backup folder and the help files.
// It is the executable's folder when that is writable (portable use), otherwise the per-user
// application data folder; --home chooses another one.
class ProgramFolder {
public:
    explicit ProgramFolder(QString root);

    // The folder the program uses when no --home is given.
    static ProgramFolder standard();

    const QString& root() const { return m_root; }
    QString configFile() const;
    QString defaultDataFolder() const;
    QString imagesFolder() const;
    QString reportsFolder() const;
    QString defaultBackupFolder() const;
    QString helpFolder() const;
    // Where the program keeps its rotating log files.
    QString logFolder() const;

    // The folder of the database: `ds` when it holds more than blanks, else the default data folder.
    QString dataFolder(const QString& ds) const;
    // The backup folder the company information names: a relative folder (a new database names
    // "backup\") is taken from the program folder, and a backslash separates folders on every
    // platform; empty when blank.
    QString backupFolder(const QString& stored) const;

    // Creates the folder and its standard sub-folders and installs the shipped help files that are
    // missing; false when that fails.
    bool create() const;

    static QString databaseFileName();
    static QString databaseFileIn(const QString& folder);

private:
    QString m_root;
};
