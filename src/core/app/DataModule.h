#pragma once

#include "app/BackupService.h"
#include "app/Clock.h"
#include "app/ConfigFile.h"
#include "app/DataServices.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "db/Database.h"

class Messages;

// What lives for the whole run: the program folder, the settings file, the one database connection,
// the shared state and the services built on them.
class DataModule {
public:
    DataModule(const ProgramFolder& folder, Messages& messages);

    enum class OpenResult { Opened, Missing, NetworkShare, Failed };

    // Re-reads config.ini and opens the database it names: the server database of a server address in
    // `ds`, else the database file of the folder `ds` names (or of the default data folder).
    OpenResult connect();
    // True when `ds` holds a server address.
    bool usesServer() const;
    // The server `ds` names, with the password kept for this run; invalid (with the reason in *error) when
    // `ds` holds no complete server address.
    DatabaseAddress serverAddress(QString* error = nullptr) const;
    // Remembers the server in config.ini for the next start (never its password, which is kept for this
    // run only).
    bool rememberServer(const DatabaseAddress& address);
    // The folder connect() looks in.
    QString databaseFolder() const;
    // True when `ds` holds nothing but blanks.
    bool usesDefaultFolder() const;
    // Creates a new database (schema and delivered rows) in the folder; false with the reason in *error.
    bool createDatabaseIn(const QString& folder, QString* error);
    // Remembers the database folder in config.ini for the next start.
    bool rememberDatabaseFolder(const QString& folder);

    const ProgramFolder& folder() const { return m_folder; }
    ConfigFile& config() { return m_config; }
    Database& db() { return m_db; }
    Session& session() { return m_session; }
    Clock& clock() { return m_clock; }
    Messages& messages() { return m_messages; }
    DataServices& services() { return m_services; }
    BackupService& backup() { return m_backup; }
    QString lastError() const { return m_lastError; }

    static QString networkShareText();
    // Said when the database was opened read-only.
    static QString readOnlyText();

private:
    QString storedAddressText() const;
    // Checks the schema version of the database just opened, upgrading an older one.
    OpenResult checkOpenedDatabase();

    ProgramFolder m_folder;
    ConfigFile m_config;
    Messages& m_messages;
    Database m_db;
    Session m_session;
    Clock m_clock;
    DataServices m_services;
    BackupService m_backup;
    QString m_lastError;
    QString m_serverPassword;
};
