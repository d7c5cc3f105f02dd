/*
 * Checks a file in three steps, and the first one that fails gives the reason: opening it
 * unchanging, the engine's quick check, then the stored schema version, which must lie between 1
 * and the current version.
 */
#include "db/DatabaseFileCheck.h"

#include "db/Database.h"
#include "db/DatabaseQuickCheck.h"
#include "db/Schema.h"

QString DatabaseFileCheck::check(const QString& filePath) {
    Database db;
    if (!db.openUnchanging(filePath))
        return db.lastError();
    const QString fault = DatabaseQuickCheck::faultsOf(db);
    if (!fault.isEmpty())
        return QStringLiteral("数据库文件已损坏：%1").arg(fault);
    const int version = Schema::storedVersion(db);
    if (version < 1 || version > Schema::currentVersion())
        return Schema::versionMismatchText(version);
    return {};
}
