#include "support/TestDatabase.h"

#include "db/DatabaseCreator.h"

#include <QDir>
#include <QFile>

namespace {

// A new database made once per test process; every fixture starts from a copy of it.
QString templateDatabase() {
    static QTemporaryDir templateDir;
    static const QString file = [] {
        const QString path = templateDir.filePath(ProgramFolder::databaseFileName());
        const ProgramFolder templateFolder(templateDir.path());
        return templateDir.isValid() && DatabaseCreator::create(path, templateFolder, nullptr) ? path
                                                                                               : QString();
    }();
    return file;
}

} // namespace

TestDatabase::TestDatabase() : folder(dir.path()), services(db, session, messages, clock) {
    const QString source = templateDatabase();
    const QString target = ProgramFolder::databaseFileIn(folder.defaultDataFolder());
    m_valid = !source.isEmpty() && dir.isValid() && folder.create() && QFile::copy(source, target) &&
              db.open(target) &&
              db.execute(QStringLiteral("UPDATE SysInfo SET F_BakPath = ?"),
                         {QDir::toNativeSeparators(folder.defaultBackupFolder())});
    session.operatorName = QStringLiteral("admin");
}
