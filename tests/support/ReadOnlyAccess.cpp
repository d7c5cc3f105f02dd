/*
 * Withdraws write access to a data folder for the object's lifetime and gives it back at the end.
 * The constructor makes every parent of home readable and enterable, leaves the data folder and
 * its files without write rights, and changes user when running as root. The destructor switches
 * back to root and returns owner rights to the folder.
 */
#include "support/ReadOnlyAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <unistd.h>

ReadOnlyAccess::ReadOnlyAccess(const QString& home, const QString& dataFolder) : m_dataFolder(dataFolder) {
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enterable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Walks up from home and stops at the root, because "/" has size 1. Each folder gets read and
    // enter rights so that another user can still reach the data folder.
    for (QString folder = home; folder.size() > 1; folder = QFileInfo(folder).absolutePath())
        QFile::setPermissions(folder, QFileInfo(folder).permissions() | enterable);
    QFile::setPermissions(dataFolder, enterable);
    for (const QString& name : QDir(dataFolder).entryList(QDir::Files))
        QFile::setPermissions(QDir(dataFolder).filePath(name), readable);
    if (::geteuid() == 0) {
        m_wasRoot = true;
        // The saved user stays 0, which is what lets the destructor's setresuid(0, 0, 0) switch
        // back.
        m_acting = ::setresuid(65534, 65534, 0) == 0;
    }
}

ReadOnlyAccess::~ReadOnlyAccess() {
    if (m_acting)
        QVERIFY(::setresuid(0, 0, 0) == 0);
    // Only the folder gets owner write back; the files keep the read-only permissions set above.
    QFile::setPermissions(m_dataFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
