/*
 * Sends the dialect's items-changed notice; a dialect without one counts as sent.
 */
#include "equipment/EquipmentChanges.h"

#include "db/Database.h"

bool EquipmentChanges::announce(Database& db) {
    const QString notice = db.dialect().itemsChangedNotice();
    return notice.isEmpty() || db.execute(notice);
}
