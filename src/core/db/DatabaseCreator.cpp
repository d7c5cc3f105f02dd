#include "db/DatabaseCreator.h"

#include "db/Database.h"
#include "db/DeliveredRows.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The files the engine may keep beside a database while it is open.
void removeCompanions(const QString& databaseFile) {
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(databaseFile + suffix);
}

// Builds the complete database in the file; leaves it closed and self-contained (no companion files).
bool build(const QString& file, const ProgramFolder& folder, QString* reason) {
    Database db;
    if (!db.openForCreation(file)) {
        *reason = db.lastError();
        return false;
    }
    {
        Transaction transaction(db);
        if (!transaction.isActive() || !Schema::create(db) || !DeliveredRows::insert(db, folder) ||
            !transaction.commit()) {
            *reason = db.lastError();
            return false;
        }
    }
    // Leave write-ahead logging so that everything lies in the one file that is renamed; the next
    // connection switches it on again.
    if (!db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        *reason = db.lastError();
        return false;
    }
    db.close();
    return true;
}

} // namespace

bool DatabaseCreator::create(const QString& filePath, const ProgramFolder& folder, QString* error) {
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo target(filePath);
    const QString shownPath = QDir::toNativeSeparators(target.absoluteFilePath());
    if (target.exists())
        return fail(QStringLiteral("数据库文件已经存在：%1").arg(shownPath));
    if (!target.absoluteDir().exists())
        return fail(
            QStringLiteral("数据库文件夹不存在：%1").arg(QDir::toNativeSeparators(target.absolutePath())));

    QTemporaryFile temporary(
        target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.new")));
    if (!temporary.open())
        return fail(QStringLiteral("无法创建数据库文件：%1（%2）").arg(shownPath, temporary.errorString()));
    temporary.close();

    QString reason;
    const bool built = build(temporary.fileName(), folder, &reason);
    removeCompanions(temporary.fileName());
    if (!built)
        return fail(QStringLiteral("创建数据库失败：%1（%2）").arg(shownPath, reason));
    if (!temporary.rename(target.absoluteFilePath()))
        return fail(QStringLiteral("无法创建数据库文件：%1（%2）").arg(shownPath, temporary.errorString()));
    temporary.setAutoRemove(false);
    return true;
}
