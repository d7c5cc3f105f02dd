#include "db/DatabaseUseLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

QString markPrefix(const QString& databaseFile) {
    return QFileInfo(databaseFile).fileName() + QStringLiteral(".inuse-");
}

QString ownMark(const QString& databaseFile) {
    return QFileInfo(databaseFile).absoluteFilePath() +
           QStringLiteral(".inuse-%1.lock").arg(QCoreApplication::applicationPid());
}

} // namespace

DatabaseUseLock::DatabaseUseLock(const QString& databaseFile)
    : m_lock(std::make_unique<QLockFile>(ownMark(databaseFile))) {
    // A program holds its mark for as long as it runs: it never counts as stale by age.
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
}

DatabaseUseLock::~DatabaseUseLock() = default;

bool DatabaseUseLock::isHeld() const {
    return m_lock->isLocked();
}

bool DatabaseUseLock::heldByOthers(const QString& databaseFile) {
    const QFileInfo info(databaseFile);
    const QDir folder = info.absoluteDir();
    const QString own = QFileInfo(ownMark(databaseFile)).fileName();
    const QStringList marks =
        folder.entryList({markPrefix(databaseFile) + QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    for (const QString& name : marks) {
        if (name == own)
            continue;
        QLockFile mark(folder.filePath(name));
        mark.setStaleLockTime(0);
        // Taking the mark succeeds only when the program that made it is gone; it is then removed.
        if (mark.tryLock(0)) {
            mark.unlock();
            continue;
        }
        if (mark.error() == QLockFile::LockFailedError)
            return true;
    }
    return false;
}
