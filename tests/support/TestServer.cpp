/*
 * Reaches the PostgreSQL test server named by environment variables. createDatabase opens an admin
 * connection and issues CREATE DATABASE, optionally copying a template. dropDatabase removes a
 * database by name over a new admin connection.
 */
#include "support/TestServer.h"

#include "db/Database.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QtTest>

namespace {
// Numbers the databases made in this process; combined with the process id, the names stay apart
// across test processes running at once.
QAtomicInt databaseCounter;
}

bool TestServer::active() {
    return qEnvironmentVariable("TRSETS_TEST_ENGINE") == QStringLiteral("postgres");
}

DatabaseAddress TestServer::address() {
    return DatabaseAddress::parseServer(qEnvironmentVariable("TRSETS_TEST_SERVER"));
}

DatabaseAddress TestServer::createDatabase(const QString& templateName) {
    const DatabaseAddress server = address();
    Database admin;
    if (!server.isValid() || !admin.openServerForCreation(server)) {
        qWarning("test server unreachable (TRSETS_TEST_SERVER=%s): %s",
                 qPrintable(qEnvironmentVariable("TRSETS_TEST_SERVER")), qPrintable(admin.lastError()));
        return {};
    }
    // The counter starts at 0, so a process's third database is trsets_test_<pid>_2.
    const QString name = QStringLiteral("trsets_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(databaseCounter.fetchAndAddRelaxed(1));
    QString statement = QStringLiteral("CREATE DATABASE %1").arg(name);
    if (!templateName.isEmpty())
        statement += QStringLiteral(" TEMPLATE %1").arg(templateName);
    if (!admin.execute(statement)) {
        qWarning("cannot create a test database: %s", qPrintable(admin.lastError()));
        return {};
    }
    // The server's address, with the new database name in place of the maintenance database.
    return server.withDatabase(name);
}

void TestServer::dropDatabase(const QString& name) {
    Database admin;
    if (admin.openServerForCreation(address()))
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
