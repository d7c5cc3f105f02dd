/*
 * Writes files through a temporary file that is renamed over the target, and keeps a process-wide
 * registry of open database files that no target may hit. prepare() checks the target and creates
 * an empty temporary beside it, the caller writes to that file, and commit() flushes it, checks
 * the target again, sets permissions and renames it; discard() and the destructor remove any
 * leftover temporary. The registry is a mutex-guarded count per resolved path shared by every
 * instance, so a check in one thread sees databases opened in another.
 */
#include "app/SafeFileTarget.h"

#include "db/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
// Follows the platform's file-name case rule, so a differently cased path to an open database
// still counts as in use.
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

// The path with links and ".." resolved; for a file that does not exist yet, its folder resolved.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // For a missing file, its folder is canonicalised and the name appended, so a file about to be
    // created through a linked folder resolves like the open database's key; when the folder is
    // missing too, only "." and ".." are cleaned.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

// The open databases keyed by resolved path, each with the number of connections to it.
struct DatabasesInUse {
    QMutex mutex;
    QHash<QString, int> openCount;
};

DatabasesInUse& databasesInUse() {
    // A function-local static, created on first use with thread-safe initialisation.
    static DatabasesInUse instance;
    return instance;
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Writes the file's content through to the disk before it replaces anything.
bool flushToDisk(const QString& path) {
    // The file is reopened because the writer may have used its own handle or library; syncing
    // this handle pushes the file's data to the disk.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

// A blank path stays empty rather than becoming the current folder, so checkTarget() refuses it.
SafeFileTarget::SafeFileTarget(const QString& targetPath, Existing existing, Readers readers)
    : m_targetPath(targetPath.isEmpty() ? QString() : QFileInfo(targetPath).absoluteFilePath()),
      m_existing(existing), m_readers(readers) {}

SafeFileTarget::~SafeFileTarget() {
    discard();
}

bool SafeFileTarget::fail(const QString& text) {
    m_error = text;
    return false;
}

// Checks run in order: empty path, database in use, missing parent folder, folder at the target,
// then an existing file when refusing; the first failure sets the message.
bool SafeFileTarget::checkTarget() {
    if (m_targetPath.isEmpty())
        return fail(QStringLiteral("没有指定要写入的文件"));
    const QFileInfo target(m_targetPath);
    if (isDatabaseInUse(m_targetPath))
        return fail(QStringLiteral("不能写入正在使用的数据库文件：%1").arg(shown(m_targetPath)));
    if (!QFileInfo(target.absolutePath()).isDir())
        return fail(QStringLiteral("目标文件夹不存在：%1").arg(shown(target.absolutePath())));
    if (target.isDir())
        return fail(QStringLiteral("目标是一个文件夹，不能写入：%1").arg(shown(m_targetPath)));
    if (target.exists() && m_existing == Existing::Refuse)
        return fail(QStringLiteral("目标文件已经存在：%1").arg(shown(m_targetPath)));
    return true;
}

bool SafeFileTarget::prepare() {
    // Removes any earlier temporary and clears the message, so one target can be prepared again.
    discard();
    m_error.clear();
    if (!checkTarget())
        return false;
    // The temporary sits in the target's own folder, so the final rename stays on one file system;
    // e.g. /out/r.xlsx gives a name like /out/r.xlsx.a1B2c3.tmp.
    QTemporaryFile temporary(m_targetPath + QStringLiteral(".XXXXXX.tmp"));
    // Auto-removal is off so the file outlives this object; from here on, discard() does the
    // cleanup.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return fail(QStringLiteral("无法在目标文件夹中写入：%1（%2）")
                        .arg(shown(m_targetPath), temporary.errorString()));
    m_temporaryPath = temporary.fileName();
    temporary.close();
    return true;
}

bool SafeFileTarget::commit() {
    if (m_temporaryPath.isEmpty())
        return fail(QStringLiteral("文件没有写入：%1").arg(shown(m_targetPath)));
    // isFile() is tested first because opening for ReadWrite would create an empty file where a
    // writer deleted one and never recreated it.
    if (!QFileInfo(m_temporaryPath).isFile() || !flushToDisk(m_temporaryPath)) {
        discard();
        return fail(QStringLiteral("文件没有写完整：%1").arg(shown(m_targetPath)));
    }
    // Checked again because a database may have been opened at the target, or a file created
    // there, while the content was being written.
    if (!checkTarget()) {
        discard();
        return false;
    }

    const QFileInfo target(m_targetPath);
    // Owner-only files get owner read and write alone; everyone-readable files keep the
    // permissions of the file they replace, or get owner read/write plus group and other read when
    // new.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (m_readers == Readers::Everyone)
        permissions = target.exists() ? target.permissions()
                                      : permissions | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(m_temporaryPath, permissions);

    QString reason;
    // std::filesystem::rename overwrites an existing target, while QFile::rename fails when the
    // target exists, so the Refuse case cannot overwrite a file that appeared after the check.
    if (m_existing == Existing::Replace) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(m_temporaryPath.toStdU16String()),
                                std::filesystem::path(m_targetPath.toStdU16String()), error);
        if (error)
            reason = QString::fromLocal8Bit(error.message());
    } else {
        QFile temporary(m_temporaryPath);
        if (!temporary.rename(m_targetPath))
            reason = temporary.errorString();
    }
    if (!reason.isEmpty()) {
        discard();
        return fail(QStringLiteral("无法写入文件：%1（%2）").arg(shown(m_targetPath), reason));
    }
    // Clearing the path marks the temporary as consumed, so the destructor's discard() leaves the
    // new target alone.
    m_temporaryPath.clear();
    return true;
}

void SafeFileTarget::discard() {
    if (m_temporaryPath.isEmpty())
        return;
    QFile::remove(m_temporaryPath);
    m_temporaryPath.clear();
}

bool SafeFileTarget::isDatabaseInUse(const QString& path) {
    if (path.isEmpty())
        return false;
    // The candidate is resolved like the keys, and each key matches itself or itself followed by
    // any of DatabaseFiles::companionSuffixes().
    const QString candidate = resolved(path);
    DatabasesInUse& inUse = databasesInUse();
    QMutexLocker lock(&inUse.mutex);
    for (auto it = inUse.openCount.cbegin(); it != inUse.openCount.cend(); ++it) {
        for (const QString& suffix : QStringList{QString()} + DatabaseFiles::companionSuffixes()) {
            if (candidate.compare(it.key() + suffix, pathCase) == 0)
                return true;
        }
    }
    return false;
}

QString SafeFileTarget::databaseOpened(const QString& databasePath) {
    DatabasesInUse& inUse = databasesInUse();
    // The path is resolved before locking so that file-system access never happens under the
    // mutex; the returned key lets databaseClosed() find the same entry.
    const QString key = resolved(databasePath);
    QMutexLocker lock(&inUse.mutex);
    ++inUse.openCount[key];
    return key;
}

void SafeFileTarget::databaseClosed(const QString& key) {
    DatabasesInUse& inUse = databasesInUse();
    QMutexLocker lock(&inUse.mutex);
    auto it = inUse.openCount.find(key);
    if (it == inUse.openCount.end())
        return;
    // An unknown key is ignored, and an entry is erased at zero, so a path stops being protected
    // only after its last connection closes.
    if (--it.value() <= 0)
        inUse.openCount.erase(it);
}
