/*
 * Answers platform questions for the program: whether a path lies on a network file system, where
 * a calculator or text editor program is, and whether file names ignore case.
 */
#include "app/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

namespace {

// Climbs to the nearest existing folder so a path not yet created can still be classified; it
// stops at the root when nothing exists.
QString existingAncestor(const QString& path) {
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

// Returns the first name found by QStandardPaths::findExecutable(), in list order, or empty text
// when none is found.
QString firstProgram(const QStringList& names) {
    for (const QString& name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

// UNC-style paths count as network paths on every platform, before any system call.
bool Platform::isNetworkPath(const QString& path) {
    if (path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//")))
        return true;
#if defined(Q_OS_WIN)
    // The first three characters of the native path form a drive root such as "C:\" for
    // GetDriveTypeW.
    const QString root = QDir::toNativeSeparators(existingAncestor(path)).left(3);
    return GetDriveTypeW(reinterpret_cast<LPCWSTR>(root.utf16())) == DRIVE_REMOTE;
#elif defined(Q_OS_LINUX)
    struct statfs fs {};
    // When statfs fails, the path is treated as local.
    if (statfs(QFile::encodeName(existingAncestor(path)).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x517BUL:     // SMB
    case 0x564C:       // NCP
        return true;
    default:
        return false;
    }
#else
    return false;
#endif
}

QString Platform::findCalculator() {
#if defined(Q_OS_WIN)
    return firstProgram({QStringLiteral("calc")});
#else
    return firstProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                         QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")});
#endif
}

QString Platform::findTextEditor() {
#if defined(Q_OS_WIN)
    return firstProgram({QStringLiteral("notepad")});
#else
    return firstProgram({QStringLiteral("gedit"), QStringLiteral("gnome-text-editor"), QStringLiteral("kate"),
                         QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"),
                         QStringLiteral("pluma")});
#endif
}

// Decided by the platform alone at build time, not by the file system actually mounted.
bool Platform::fileNamesIgnoreCase() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}
