#pragma once

#include "db/DatabaseAddress.h"

#include <QString>

// The PostgreSQL server the tests run against when the test command started one: the test runs on the
// server when TRSETS_TEST_ENGINE is "postgres", and TRSETS_TEST_SERVER then names a database on it
// whose user may create databases.
class TestServer {
public:
    // True when this test process runs its databases on the server.
    static bool active();
    // The server's maintenance database.
    static DatabaseAddress address();
    // A new empty database on the server, named uniquely for this process; invalid when it cannot be made
    // (the reason goes to the test log).
    static DatabaseAddress createDatabase(const QString& templateName = {});
    // Drops a database made by createDatabase(), closing any connection still on it.
    static void dropDatabase(const QString& name);
};
