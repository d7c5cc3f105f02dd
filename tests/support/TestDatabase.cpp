/*
 * Gives each test a fresh, open database. A file database is a copy of a template made once per
 * process. A server database is cloned from a template database made once on the server. The
 * constructor chooses the path by TestServer::active() and points SysInfo's backup path at the
 * fixture's own backup folder. The destructor closes the connection before dropping any server
 * database the fixture made.
 */
#include "support/TestDatabase.h"

#include "app/ConfigFile.h"
#include "db/DatabaseCreator.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>

namespace {

// A new database made once per test process; every fixture starts from a copy of it.
QString templateDatabase() {
    // Function-local statics keep the template folder alive until the process ends, so the file
    // stays there for every later copy.
    static QTemporaryDir templateDir;
    static const QString file = [] {
        const QString path = templateDir.filePath(ProgramFolder::databaseFileName());
        const ProgramFolder templateFolder(templateDir.path());
        return templateDir.isValid() && DatabaseCreator::create(path, templateFolder, nullptr) ? path
                                                                                               : QString();
    }();
    return file;
}

// A register made once per test process on the test server; every fixture's database is a copy of it.
QString templateServerDatabase() {
    // Runs once per process. A failure is logged and kept as an empty name, so every later fixture
    // fails at once without building again.
    static const QString name = [] {
        static QTemporaryDir templateDir;
        const DatabaseAddress address = TestServer::createDatabase();
        QString error;
        if (!address.isValid() ||
            !DatabaseCreator::createOnServer(address, ProgramFolder(templateDir.path()), &error)) {
            qWarning("cannot build the test register on the server: %s", qPrintable(error));
            return QString();
        }
        // Only the name is kept; openOnServer passes it to createDatabase as the template to copy.
        return address.database();
    }();
    return name;
}

} // namespace

// services is built from db, session, messages and clock. The class declares those members before
// services, so they are constructed first.
TestDatabase::TestDatabase() : folder(dir.path()), services(db, session, messages, clock) {
    session.operatorName = QStringLiteral("admin");
    if (TestServer::active()) {
        // The folder is created on the server path too, because the backup folder and the config
        // file live in it.
        m_valid = dir.isValid() && folder.create() && openOnServer() &&
                  db.execute(QStringLiteral("UPDATE SysInfo SET F_BakPath = ?"),
                             {QDir::toNativeSeparators(folder.defaultBackupFolder())});
        return;
    }
    const QString source = templateDatabase();
    const QString target = ProgramFolder::databaseFileIn(folder.defaultDataFolder());
    m_valid = !source.isEmpty() && dir.isValid() && folder.create() && QFile::copy(source, target) &&
              db.open(target) &&
              db.execute(QStringLiteral("UPDATE SysInfo SET F_BakPath = ?"),
                         {QDir::toNativeSeparators(folder.defaultBackupFolder())});
}

TestDatabase::~TestDatabase() {
    // Closed first, so the fixture's own connection is gone before its server database is dropped.
    db.close();
    if (!m_serverDatabase.isEmpty())
        TestServer::dropDatabase(m_serverDatabase);
}

bool TestDatabase::openOnServer() {
    const QString source = templateServerDatabase();
    if (source.isEmpty())
        return false;
    const DatabaseAddress address = TestServer::createDatabase(source);
    if (!address.isValid())
        return false;
    // Recorded before opening, so the destructor drops the new database even when opening or the
    // config write fails.
    m_serverDatabase = address.database();
    // A data module over the program folder connects to the same database.
    ConfigFile config(folder.configFile());
    // Writing the address into the config's ds entry lets a DataModule over this folder reach the
    // same server database.
    return db.open(address) &&
           config.setValue(QStringLiteral("config"), QStringLiteral("ds"), address.text());
}
