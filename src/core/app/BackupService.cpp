#include "app/BackupService.h"

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/Messages.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

BackupService::BackupService(DataServices& services) : m_services(services) {}

QString BackupService::dailyFileName() const {
    return QStringLiteral("dp") + m_services.clock().today().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".back");
}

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
    if (folder.isEmpty()) {
        messages.error(QStringLiteral("数据备份失败！"));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        if (!messages.ask(QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！")))
            return false;
        if (!QDir().mkpath(folder)) {
            messages.error(QStringLiteral("目录") + folder + QStringLiteral(" 创建失败,请检测路径是否合法!"));
            return false;
        }
    }
    const QString target = QDir(folder).filePath(dailyFileName());
    if (QFileInfo::exists(target))
        return true;
    if (!backupTo(target)) {
        messages.error(QStringLiteral("数据备份失败！"));
        return false;
    }
    return true;
}

bool BackupService::backupTo(const QString& filePath, QString* error) {
    Database& db = m_services.database();
    const QString target = QFileInfo(filePath).absoluteFilePath();
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("目标文件已经存在：%1").arg(target));
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        return fail(QStringLiteral("目标文件夹不存在：%1").arg(QFileInfo(target).absolutePath()));
    if (db.inTransaction())
        return fail(QStringLiteral("数据库正在写入，请稍后再备份"));
    if (!db.execute(db.dialect().copyDatabaseTo(), {target})) {
        QFile::remove(target);
        return fail(db.lastError());
    }
    return true;
}

bool BackupService::compact() {
    Database& db = m_services.database();
    const QString path = db.filePath();
    if (path.isEmpty() || db.inTransaction())
        return false;
    db.close();
    return db.open(path) && db.execute(db.dialect().compact());
}
