/*
 * Writes consistent copies of the database and compacts it. The daily backup works out from the
 * clock, the SysInfo backup path and any file already there whether a copy is needed. Every copy
 * goes through writeCopy: it refuses while a transaction is open, measures free space for a file
 * database and prepares an owner-only target at a temporary path. It then fills that path with a
 * server dump or the engine's own copy statement and commits it into place. copyOn does the same
 * on a connection of its own.
 */
#include "app/BackupService.h"

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "db/Database.h"
#include "db/DatabaseFileCheck.h"
#include "db/DatabaseFiles.h"
#include "db/ServerDump.h"

#include <QLoggingCategory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

Q_LOGGING_CATEGORY(backupLog, "trsets.backup")

BackupService::BackupService(DataServices& services) : m_services(services) {}

// For example the name is "dp", then the day as eight digits in year, month, day order, then
// ".back".
QString BackupService::dailyFileName() const {
    return QStringLiteral("dp") + m_services.clock().today().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".back");
}

// Mode 1 is true on every day, 2 only when today is a Monday, 3 only on the month's first day; 0,
// negative or larger modes give false.
bool BackupService::runsToday(int mode) const {
    const QDate today = m_services.clock().today();
    switch (mode) {
    case 1:
        return true;
    case 2:
        return today.dayOfWeek() == Qt::Monday;
    case 3:
        return today.day() == 1;
    default:
        return false;
    }
}

void BackupService::autoBackupForMode(int mode) {
    if (runsToday(mode))
        autoBackup();
}

bool BackupService::autoBackup() {
    Messages& messages = m_services.messages();
    const QString folder = QDir::toNativeSeparators(
        ProgramFolder(m_services.session().programFolder)
            .backupFolder(m_services.queryText(QStringLiteral("select F_BakPath from SysInfo"))));
    // An empty folder leaves nowhere to write, so this fails with the general message.
    if (folder.isEmpty()) {
        messages.error(QStringLiteral("数据备份失败！"));
        return false;
    }
    // If the operator declines to create the folder, this returns false without a further message.
    if (!QFileInfo(folder).isDir()) {
        if (!messages.ask(QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！")))
            return false;
        if (!QDir().mkpath(folder)) {
            messages.error(QStringLiteral("目录") + folder + QStringLiteral(" 创建失败,请检测路径是否合法!"));
            return false;
        }
    }
    // A file of the day counts only when it is a sound copy; one left damaged (a backup killed by an
    // earlier version of the program, a full disk) is written again.
    const QString target = QDir(folder).filePath(dailyFileName());
    const bool exists = QFileInfo::exists(target);
    // For a server the day's file is kept without checking it; without the dump tool the backup is
    // only logged as skipped and counts as done.
    if (m_services.database().isServer()) {
        if (!ServerDump::available()) {
            qCInfo(backupLog).noquote()
                << QStringLiteral("automatic backup skipped:") << ServerDump::missingText();
            return true;
        }
        if (exists)
            return true;
    } else if (exists && DatabaseFileCheck::check(target).isEmpty()) {
        return true;
    }
    // A file still existing here is a damaged one, so it may be replaced; otherwise the target
    // must not exist. The reason is dropped and only the general message shows.
    if (!writeCopy(m_services.database(), target,
                   exists ? SafeFileTarget::Existing::Replace : SafeFileTarget::Existing::Refuse, nullptr)) {
        messages.error(QStringLiteral("数据备份失败！"));
        return false;
    }
    return true;
}

bool BackupService::backupTo(const QString& filePath, QString* error) {
    return writeCopy(m_services.database(), filePath, SafeFileTarget::Existing::Refuse, error);
}

bool BackupService::hasRoomIn(Database& db, const QString& folder, QString* error) {
    if (db.isServer())
        return true;
    // A missing file or missing -wal companion counts as size 0.
    const qint64 needed =
        QFileInfo(db.filePath()).size() + QFileInfo(db.filePath() + QStringLiteral("-wal")).size();
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    // A negative figure means free space could not be found, and the copy is allowed. Example: a
    // 300 MB file plus a 20 MB -wal needs 320 MB; with 100 MB free this fails with "约需 320.0 MB …
    // 100.0 MB".
    if (available < 0 || available >= needed)
        return true;
    constexpr double megabyte = 1024.0 * 1024.0;
    *error = QStringLiteral("磁盘空间不足：备份约需 %1 MB，%2 只有 %3 MB 可用")
                 .arg(needed / megabyte, 0, 'f', 1)
                 .arg(QDir::toNativeSeparators(folder))
                 .arg(available / megabyte, 0, 'f', 1);
    return false;
}

QString BackupService::copyOn(const DatabaseAddress& address, const QString& filePath, bool replace) {
    // A connection separate from the one the windows use; its open error is returned as the
    // reason.
    Database db;
    if (!db.open(address))
        return db.lastError();
    QString error;
    if (!writeCopy(db, filePath,
                   replace ? SafeFileTarget::Existing::Replace : SafeFileTarget::Existing::Refuse, &error))
        return error;
    return {};
}

bool BackupService::writeCopy(Database& db, const QString& filePath, SafeFileTarget::Existing existing,
                              QString* error) {
    // Stores the text only when the caller asked for a reason, and always yields false, so each
    // check can return fail(...).
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A copy is refused while this connection has a transaction open.
    if (db.inTransaction())
        return fail(QStringLiteral("数据库正在写入，请稍后再备份"));
    QString room;
    if (!hasRoomIn(db, QFileInfo(filePath).absolutePath(), &room))
        return fail(room);
    // The copy holds the operators' password hashes: readable by its owner only, like the database.
    SafeFileTarget target(filePath, existing, SafeFileTarget::Readers::OwnerOnly);
    if (!target.prepare())
        return fail(target.errorString());
    if (db.isServer()) {
        QString reason;
        if (!ServerDump::write(db.address(), target.temporaryPath(), &reason))
            return fail(reason);
        // A failed commit yields false with the target's reason.
        return target.commit() || fail(target.errorString());
    }
    // Files the engine left beside a damaged file being replaced would be taken for the new copy's.
    if (existing == SafeFileTarget::Existing::Replace &&
        !DatabaseFiles::removeCompanions(target.targetPath()))
        return fail(QStringLiteral("无法删除旧备份的附属文件：%1").arg(target.targetPath()));
    // The engine writes only into a file that does not exist or is empty.
    if (!db.execute(db.dialect().copyDatabaseTo(), {target.temporaryPath()}))
        return fail(db.lastError());
    if (!target.commit())
        return fail(target.errorString());
    return true;
}

bool BackupService::compact() {
    Database& db = m_services.database();
    if (db.inTransaction())
        return false;
    // A server is compacted on the live connection.
    if (db.isServer())
        return db.execute(db.dialect().compact());
    const QString path = db.filePath();
    // A database file is closed and reopened by path before compacting; if reopening fails, false
    // is returned and the connection stays closed.
    db.close();
    return db.open(path) && db.execute(db.dialect().compact());
}
