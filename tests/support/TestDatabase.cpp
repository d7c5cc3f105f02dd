#include "support/TestDatabase.h"

#include "db/Schema.h"

TestDatabase::TestDatabase()
    : folder(dir.path()), services(db, session, messages, clock) {
    m_valid = dir.isValid() && folder.create() &&
              db.openForCreation(ProgramFolder::databaseFileIn(folder.defaultDataFolder())) && Schema::create(db);
    session.operatorName = QStringLiteral("admin");
}
