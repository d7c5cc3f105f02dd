#pragma once

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "db/Database.h"
#include "support/ScriptedMessages.h"

#include <QTemporaryDir>

// A fresh program folder with a new, open database for one test, and the scripted messages, session
// and clock the services use. The database is a file in the program folder, or a new database on the
// test server when the test runs there (TestServer::active()); a server database is dropped with the
// fixture.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isValid() const { return m_valid; }

    QTemporaryDir dir;
    ProgramFolder folder;
    Database db;
    ScriptedMessages messages;
    Session session;
    Clock clock;
    DataServices services;

    // Where the database is: another connection opened on it reaches the same data.
    DatabaseAddress address() const { return db.address(); }

private:
    bool openOnServer();

    bool m_valid = false;
    QString m_serverDatabase;
};
