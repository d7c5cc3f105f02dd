/*
 * Builds a new register either in a fresh SQLite file or in an empty server database. Both paths
 * share buildTables, which creates the schema, ensures each unique-code index and inserts the
 * delivered rows inside one Transaction. The file path builds under a temporary name beside the
 * target, turns write-ahead logging off so the database is a single file, then renames it into
 * place. The server path first refuses a database that already lists any table.
 */
#include "db/DatabaseCreator.h"

#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "db/DeliveredRows.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "db/UniqueCodeIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace {

// DeliveredRows::insert opens its own Transaction, which nests inside this one, so only this outer
// commit reaches the engine.
bool buildTables(Database& db, const ProgramFolder& folder) {
    Transaction transaction(db);
    if (!transaction.isActive() || !Schema::create(db))
        return false;
    for (const UniqueCodeIndex* index : UniqueCodeIndex::all()) {
        if (!index->ensure(db))
            return false;
    }
    return DeliveredRows::insert(db, folder) && transaction.commit();
}

// Builds the complete database in the file; leaves it closed and self-contained (no companion files).
bool build(const QString& file, const ProgramFolder& folder, QString* reason) {
    Database db;
    if (!db.openForCreation(file)) {
        *reason = db.lastError();
        return false;
    }
    if (!buildTables(db, folder)) {
        *reason = db.lastError();
        return false;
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
    // An existing file is never overwritten, even an empty one.
    if (target.exists())
        return fail(QStringLiteral("数据库文件已经存在：%1").arg(shownPath));
    if (!target.absoluteDir().exists())
        return fail(
            QStringLiteral("数据库文件夹不存在：%1").arg(QDir::toNativeSeparators(target.absolutePath())));

    // Companion files of an earlier database of that name would be taken for the new one's and
    // corrupt it at once.
    if (!DatabaseFiles::removeCompanions(target.absoluteFilePath()))
        return fail(QStringLiteral("数据库文件夹中有旧数据库留下的附属文件（%1-wal、-shm），无法删除")
                        .arg(shownPath));

    // QTemporaryFile replaces XXXXXX with random characters, giving a name such as
    // "reg.db.a1B2c3.new" in the target's own folder, so the final rename stays within that
    // folder.
    QTemporaryFile temporary(
        target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.new")));
    if (!temporary.open())
        return fail(QStringLiteral("无法创建数据库文件：%1（%2）").arg(shownPath, temporary.errorString()));
    // Closed again so that build's connection opens the empty file as a new database.
    temporary.close();

    QString reason;
    const bool built = build(temporary.fileName(), folder, &reason);
    // Companions are removed whether or not the build succeeded. On failure, the QTemporaryFile
    // still deletes the main file when it goes out of scope.
    DatabaseFiles::removeCompanions(temporary.fileName());
    if (!built)
        return fail(QStringLiteral("创建数据库失败：%1（%2）").arg(shownPath, reason));
    if (!temporary.rename(target.absoluteFilePath()))
        return fail(QStringLiteral("无法创建数据库文件：%1（%2）").arg(shownPath, temporary.errorString()));
    // After the rename the file is the real database, so the destructor must leave it.
    temporary.setAutoRemove(false);
    return true;
}

bool DatabaseCreator::createOnServer(const DatabaseAddress& address, const ProgramFolder& folder,
                                     QString* error) {
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    Database db;
    if (!db.openServerForCreation(address))
        return fail(
            QStringLiteral("无法连接数据库服务器：%1（%2）").arg(address.displayText(), db.lastError()));
    // Any row from the dialect's table list means the database is not empty; the first name is
    // shown in the reason.
    QSqlQuery tables = db.run(db.dialect().tableNames());
    if (!tables.isActive())
        return fail(db.lastError());
    if (tables.next())
        return fail(QStringLiteral("数据库 %1 中已经有数据表（%2），请指定一个空的数据库")
                        .arg(address.database(), tables.value(0).toString()));
    if (!buildTables(db, folder))
        return fail(QStringLiteral("创建数据库失败：%1（%2）").arg(address.displayText(), db.lastError()));
    return true;
}
