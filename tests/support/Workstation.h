#pragma once

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/Session.h"
#include "db/Database.h"
#include "support/ScriptedMessages.h"

// A second workstation on a fixture's database: its own connection, messages, session and services.
struct Workstation {
    explicit Workstation(const DatabaseAddress& address);

    Database db;
    ScriptedMessages messages;
    Session session;
    Clock clock;
    DataServices services;
    bool opened = false;
};
