/*
 * Resolves the program folder and every standard path under it by appending a fixed sub-folder
 * name to one cleaned, absolute root. standard() picks the executable's folder when a probe file
 * can be created there, and otherwise the per-user application data folder. dataFolder() and
 * backupFolder() resolve stored folders, which may be relative, against the root. create() makes
 * the sub-folders and copies in any help file from the compiled-in resources that is missing.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

// Cleaning the root and making it absolute once lets every accessor simply append a name; a
// relative root is taken from the working directory at construction.
ProgramFolder::ProgramFolder(QString root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

ProgramFolder ProgramFolder::standard() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    // The probe is removed when it goes out of scope, so the writability test leaves nothing
    // behind; an empty exeDir skips the open() attempt.
    QTemporaryFile probe(exeDir + QStringLiteral("/.trsets-write-probe-XXXXXX"));
    if (!exeDir.isEmpty() && probe.open())
        return ProgramFolder(exeDir);
    return ProgramFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString ProgramFolder::configFile() const {
    return m_root + QStringLiteral("/config.ini");
}
QString ProgramFolder::defaultDataFolder() const {
    return m_root + QStringLiteral("/data");
}
QString ProgramFolder::imagesFolder() const {
    return m_root + QStringLiteral("/images");
}
QString ProgramFolder::reportsFolder() const {
    return m_root + QStringLiteral("/Qr");
}
QString ProgramFolder::defaultBackupFolder() const {
    return m_root + QStringLiteral("/backup");
}
QString ProgramFolder::helpFolder() const {
    return m_root + QStringLiteral("/help");
}
QString ProgramFolder::logFolder() const {
    return m_root + QStringLiteral("/log");
}

QString ProgramFolder::dataFolder(const QString& ds) const {
    if (ds.trimmed().isEmpty())
        return defaultDataFolder();
    // A relative ds is taken from the root and an absolute one stays as it is; e.g. root /opt/p
    // with ds " ../db " gives /opt/db.
    return QDir::cleanPath(QDir(m_root).absoluteFilePath(ds.trimmed()));
}

QString ProgramFolder::backupFolder(const QString& stored) const {
    QString folder = stored.trimmed();
    if (folder.isEmpty())
        return {};
    // Backslashes become slashes first, so a stored "backup\" gives root/backup on every platform
    // rather than a name that contains a backslash.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(m_root).absoluteFilePath(folder));
}

bool ProgramFolder::create() const {
    // Registers the core resource bundle so that :/help below can be listed; the loop stops at the
    // first folder that cannot be made.
    Q_INIT_RESOURCE(core);
    QDir dir;
    for (const QString& folder : {m_root, defaultDataFolder(), imagesFolder(), reportsFolder(),
                                  defaultBackupFolder(), helpFolder()}) {
        if (!dir.mkpath(folder))
            return false;
    }
    const QDir shipped(QStringLiteral(":/help"));
    for (const QString& name : shipped.entryList(QDir::Files)) {
        const QString target = QDir(helpFolder()).filePath(name);
        // An existing help file is never overwritten; only missing ones are copied.
        if (!QFileInfo::exists(target)) {
            if (!QFile::copy(shipped.filePath(name), target))
                return false;
            // A file copied out of the resources is read-only, so owner write is granted here; the
            // result of setting the permissions is not checked.
            QFile::setPermissions(target,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return true;
}

QString ProgramFolder::databaseFileName() {
    return QStringLiteral("trSETs.db");
}

QString ProgramFolder::databaseFileIn(const QString& folder) {
    return QDir(folder).filePath(databaseFileName());
}
