/*
 * Checks a chosen backup and puts it in place of the open register, either by replacing the local
 * database file or by loading a server dump. restore() refuses a closed, read-only or
 * mid-transaction database, runs checkFile(), then picks restoreFile() or restoreOnServer() by
 * db().isServer(). Both paths write a safety copy through the data module's backup, close every
 * connection, put the new data in place and reconnect. If reconnecting fails, they put the safety
 * copy back the same way. m_error and m_safetyCopy are cleared at the start of each restore() and
 * read afterwards through errorString() and safetyCopy().
 */
#include "app/DatabaseRestore.h"

#include "app/DataModule.h"
#include "app/SafeFileTarget.h"
#include "db/DatabaseFileCheck.h"
#include "db/DatabaseFiles.h"
#include "db/DatabaseUseLock.h"
#include "db/Schema.h"
#include "db/SchemaAudit.h"
#include "db/ServerDump.h"
#include "db/SideConnections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

DatabaseRestore::DatabaseRestore(DataModule& data) : m_data(data) {}

QString DatabaseRestore::inUseText() {
    return QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！");
}

// On a server only the dump's version is checked: 0 means unreadable, with the reason filled in,
// and a version newer than Schema::currentVersion() is refused while older ones pass. A local file
// must not be the database in use, must pass DatabaseFileCheck, must open, and must hold every
// table that SchemaAudit expects.
QString DatabaseRestore::checkFile(const QString& filePath) const {
    if (!QFileInfo(filePath).isFile())
        return QStringLiteral("文件不存在：%1").arg(QDir::toNativeSeparators(filePath));
    if (m_data.db().isServer()) {
        QString reason;
        const int version = ServerDump::dumpedVersion(filePath, &reason);
        if (version == 0)
            return reason;
        if (version > Schema::currentVersion())
            return Schema::versionMismatchText(version);
        return {};
    }
    if (SafeFileTarget::isDatabaseInUse(filePath))
        return QStringLiteral("所选文件就是正在使用的数据库");
    const QString fault = DatabaseFileCheck::check(filePath);
    if (!fault.isEmpty())
        return fault;
    Database backup;
    if (!backup.openUnchanging(filePath))
        return backup.lastError();
    const QStringList missing = SchemaAudit::missingTables(backup);
    if (!missing.isEmpty())
        return QStringLiteral("文件中缺少本程序的数据表：%1").arg(missing.join(QStringLiteral(", ")));
    return {};
}

DatabaseRestore::Result DatabaseRestore::restore(const QString& filePath) {
    // Cleared first so both accessors describe only this call; a refusal before writeSafetyCopy()
    // leaves safetyCopy() empty.
    m_error.clear();
    m_safetyCopy.clear();
    Database& db = m_data.db();
    if (!db.isOpen())
        return refuse(QStringLiteral("数据库没有打开"));
    if (db.isReadOnly())
        return refuse(DataModule::readOnlyText());
    // Refused while a transaction is open, because the later steps close this connection.
    if (db.inTransaction())
        return refuse(QStringLiteral("数据库正在写入，请稍后再恢复"));
    const QString reason = checkFile(filePath);
    if (!reason.isEmpty())
        return refuse(QStringLiteral("所选文件不能用于恢复：") + reason);
    return db.isServer() ? restoreOnServer(filePath) : restoreFile(filePath);
}

DatabaseRestore::Result DatabaseRestore::refuse(const QString& reason) {
    m_error = reason;
    return Result::Refused;
}

void DatabaseRestore::closeConnections() {
    SideConnections::closeAll();
    m_data.db().close();
}

bool DatabaseRestore::writeSafetyCopy(const QString& folder, const QString& suffix) {
    // The name is "trSETs-before-restore-" plus the stamp and suffix; when that exists, "-2", "-3"
    // and so on go between stamp and suffix until a free name is found, so an earlier copy is
    // never overwritten.
    const QString stamp = m_data.clock().now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = QDir(folder).filePath(QStringLiteral("trSETs-before-restore-%1%2").arg(stamp, suffix));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(
            QStringLiteral("trSETs-before-restore-%1-%2%3").arg(stamp).arg(n).arg(suffix));
    QString reason;
    if (!m_data.backup().backupTo(path, &reason)) {
        m_error = QStringLiteral("无法保存当前数据库的副本：") + reason;
        return false;
    }
    // Set only after a successful backup, so both rollback paths read the path that was actually
    // written.
    m_safetyCopy = path;
    return true;
}

bool DatabaseRestore::replaceDatabaseFile(const QString& databaseFile, const QString& source,
                                          QString* error) {
    // Files the engine kept beside the replaced database would be taken for the new one's.
    if (!DatabaseFiles::removeCompanions(databaseFile)) {
        *error = QStringLiteral("无法删除数据库的附属文件：%1").arg(QDir::toNativeSeparators(databaseFile));
        return false;
    }
    SafeFileTarget target(databaseFile, SafeFileTarget::Existing::Replace,
                          SafeFileTarget::Readers::OwnerOnly);
    if (!target.prepare()) {
        *error = target.errorString();
        return false;
    }
    // A leftover temporary file is removed first, since QFile::copy() fails when the destination
    // already exists.
    QFile::remove(target.temporaryPath());
    QFile copy(source);
    if (!copy.copy(target.temporaryPath())) {
        *error =
            QStringLiteral("无法复制文件 %1：%2").arg(QDir::toNativeSeparators(source), copy.errorString());
        return false;
    }
    if (!target.commit()) {
        *error = target.errorString();
        return false;
    }
    return true;
}

DatabaseRestore::Result DatabaseRestore::restoreFile(const QString& filePath) {
    const QString databaseFile = m_data.db().filePath();
    if (DatabaseUseLock::heldByOthers(databaseFile)) {
        m_error = inUseText();
        return Result::InUse;
    }
    if (!writeSafetyCopy(QFileInfo(databaseFile).absolutePath(), QStringLiteral(".db")))
        return Result::Refused;
    closeConnections();
    QString reason;
    if (SafeFileTarget::isDatabaseInUse(databaseFile)) {
        m_error = inUseText();
        return reopenAfterFailure(Result::InUse, m_error);
    }
    if (!replaceDatabaseFile(databaseFile, filePath, &reason))
        return reopenAfterFailure(Result::Refused, reason);
    // When the restored file does not open, connections are closed again and the safety copy goes
    // back through the same replacement; if that also fails, both reasons are joined by a newline
    // and nothing is reopened.
    if (reopen(&reason))
        return restored(filePath);
    closeConnections();
    QString putBack;
    if (!replaceDatabaseFile(databaseFile, m_safetyCopy, &putBack)) {
        m_error = reason + QLatin1Char('\n') + putBack;
        return Result::Failed;
    }
    return reopenAfterFailure(Result::RolledBack,
                              QStringLiteral("恢复的数据库无法打开，已换回原来的数据库：") + reason);
}

DatabaseRestore::Result DatabaseRestore::restoreOnServer(const QString& filePath) {
    if (!ServerDump::available())
        return refuse(ServerDump::missingText());
    // The folder comes from SysInfo's F_BakPath through backupFolder(), falling back to the
    // default when that yields empty; it must be creatable before the copy is written.
    QString folder = m_data.folder().backupFolder(
        m_data.services().queryText(QStringLiteral("select F_BakPath from SysInfo")));
    if (folder.isEmpty())
        folder = m_data.folder().defaultBackupFolder();
    if (!QDir().mkpath(folder))
        return refuse(QStringLiteral("无法建立备份文件夹：%1").arg(QDir::toNativeSeparators(folder)));
    if (!writeSafetyCopy(folder, QStringLiteral(".back")))
        return Result::Refused;
    // Taken before the connections close; both the restore and the put-back use this address.
    const DatabaseAddress address = m_data.db().address();
    closeConnections();
    QString reason;
    // The tool restores in one transaction: when it fails, the register is as it was.
    if (!ServerDump::restore(address, filePath, &reason))
        return reopenAfterFailure(Result::Refused, reason);
    if (reopen(&reason))
        return restored(filePath);
    closeConnections();
    QString putBack;
    if (!ServerDump::restore(address, m_safetyCopy, &putBack)) {
        m_error = reason + QLatin1Char('\n') + putBack;
        return Result::Failed;
    }
    return reopenAfterFailure(Result::RolledBack,
                              QStringLiteral("恢复的数据库无法打开，已换回原来的数据库：") + reason);
}

// The log entry is written under the session's operator name, or "命令行" when no operator is logged
// in.
DatabaseRestore::Result DatabaseRestore::restored(const QString& filePath) {
    const QString name = m_data.session().operatorName;
    m_data.services().writeLogFor(name.isEmpty() ? QStringLiteral("命令行") : name,
                                  QStringLiteral("数据恢复：") + QDir::toNativeSeparators(filePath));
    return Result::Restored;
}

// The given result stands only if reconnecting works; otherwise the connection error is appended.
// For example, a Refused replacement followed by a failed connect returns Failed with both
// reasons.
DatabaseRestore::Result DatabaseRestore::reopenAfterFailure(Result result, const QString& reason) {
    m_error = reason;
    if (m_data.connect() == DataModule::OpenResult::Opened)
        return result;
    m_error += QLatin1Char('\n') + m_data.lastError();
    return Result::Failed;
}

// Virtual so the reconnect step can be replaced; the default calls connect() and reports
// lastError() on failure.
bool DatabaseRestore::reopen(QString* error) {
    if (m_data.connect() == DataModule::OpenResult::Opened)
        return true;
    *error = m_data.lastError();
    return false;
}
