/*
 * Records each file step as a Change so that it can be undone. Copies are staged under a hidden
 * unused name and renamed into place, replaced or removed files are renamed aside, and moves are
 * plain renames. commit() deletes only what was set aside; the destructor undoes every step when
 * commit() was not called.
 */
#include "details/FileTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

FileTransaction::~FileTransaction() {
    if (!m_committed)
        undo();
}

QString FileTransaction::unusedNameBeside(const QString& path) {
    const QFileInfo info(path);
    QString candidate;
    // Each try uses a fresh random id, and the loop repeats only while a file of that name exists,
    // e.g. .photo.jpg.<id>.tmp beside photo.jpg.
    do {
        candidate = info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".") +
                                        QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp"));
    } while (QFileInfo::exists(candidate));
    return candidate;
}

bool FileTransaction::copy(const QString& source, const QString& target) {
    if (QFileInfo(target).isDir())
        return false;
    const QString staged = unusedNameBeside(target);
    if (!QFile::copy(source, staged)) {
        QFile::remove(staged);
        return false;
    }
    // A copy of a read-only file must stay removable.
    QFile::setPermissions(staged, QFile::permissions(staged) | QFile::WriteOwner);
    // The old target is set aside before the rename, so undo removes the new file first and then
    // renames the old one back.
    if ((QFileInfo::exists(target) && !setAside(target)) || !QFile::rename(staged, target)) {
        QFile::remove(staged);
        return false;
    }
    m_changes.append({Step::Created, target, QString()});
    return true;
}

bool FileTransaction::move(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) || !QFile::rename(from, to))
        return false;
    m_changes.append({Step::Moved, from, to});
    return true;
}

// Logs nothing for a missing file, so undo has nothing to restore for it.
bool FileTransaction::remove(const QString& path) {
    return !QFileInfo::exists(path) || setAside(path);
}

bool FileTransaction::setAside(const QString& path) {
    const QString aside = unusedNameBeside(path);
    if (!QFile::rename(path, aside))
        return false;
    m_changes.append({Step::SetAside, path, aside});
    return true;
}

void FileTransaction::commit() {
    for (const Change& change : std::as_const(m_changes)) {
        if (change.step == Step::SetAside)
            QFile::remove(change.other);
    }
    m_changes.clear();
    m_committed = true;
}

void FileTransaction::undo() {
    for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it) {
        switch (it->step) {
        case Step::Created:
            QFile::remove(it->path);
            break;
        case Step::SetAside:
        case Step::Moved:
            QFile::rename(it->other, it->path);
            break;
        }
    }
    m_changes.clear();
}
