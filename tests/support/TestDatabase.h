#pragma once

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "db/Database.h"
#include "support/ScriptedMessages.h"

#include <QTemporaryDir>

// A fresh program folder with a new, open database for one test, and the scripted messages, session
// and clock the services use.
class TestDatabase {
public:
    TestDatabase();

    bool isValid() const { return m_valid; }

    QTemporaryDir dir;
    ProgramFolder folder;
    Database db;
    ScriptedMessages messages;
    Session session;
    Clock clock;
    DataServices services;

private:
    bool m_valid = false;
};
