/*
 * Builds a test program folder whose register is a copy of one template database created once per
 * test process, then connects the fixture's data module to that copy. signIn and grant write
 * operator and right rows straight into OperList and OperLimit, so signIn must come before grant,
 * and both before anything reads the operator's rights. loadSettings and item read KeyValue and
 * SETs back through the same connection.
 */
#include "support/ProgramFixture.h"

#include "app/PasswordHasher.h"
#include "db/DatabaseCreator.h"
#include "operators/RightsCatalogue.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A new register built once for the test program.
QString templateDatabase() {
    // The static folder and the lambda run once per process. Every fixture copies the resulting
    // file. An empty path marks a failed build, which each constructor then sees as invalid.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(ProgramFolder::databaseFileName());
        return DatabaseCreator::create(path, ProgramFolder(dir.path()), nullptr) ? path : QString();
    }();
    return file;
}

} // namespace

ProgramFixture::ProgramFixture() {
    // The && chain stops at the first failing step. The copy is only tried when the template
    // exists, and data connects only after the file sits in the default data folder.
    m_valid = folder.create() && !templateDatabase().isEmpty() &&
              QFile::copy(templateDatabase(), ProgramFolder::databaseFileIn(folder.defaultDataFolder())) &&
              data.connect() == DataModule::OpenResult::Opened;
}

void ProgramFixture::signIn(const QString& operatorName, const QList<int>& rights) {
    data.session().operatorName = operatorName;
    // A super-user name gets no OperList row and no rights; only the session name is set.
    if (Session::isSuperUserName(operatorName))
        return;
    data.db().execute(QStringLiteral("insert into OperList (F_Name, F_PassWord) values (?, ?)"),
                      {operatorName, PasswordHasher::hash(QString())});
    for (int code : rights)
        grant(code);
}

void ProgramFixture::grant(int code) {
    data.db().execute(QStringLiteral("insert into OperLimit (F_OperName, F_lmtName) values (?, ?)"),
                      {data.session().operatorName, RightsCatalogue::find(code)->name});
}

void ProgramFixture::loadSettings() {
    QStringList settings;
    // Ordering by F_ID fixes the positions of the settings in the list handed to setSettings.
    QSqlQuery query = data.db().run(QStringLiteral("select F_Value from KeyValue order by F_ID"));
    while (query.next())
        settings << query.value(0).toString();
    data.session().setSettings(settings);
}

QVariantMap ProgramFixture::item(qint64 id) {
    QSqlQuery query = data.db().run(QStringLiteral("select * from SETs where F_ID = ?"), {id});
    QVariantMap values;
    if (query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            values.insert(query.record().fieldName(i), query.value(i));
    }
    return values;
}
