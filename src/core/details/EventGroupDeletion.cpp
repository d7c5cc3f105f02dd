/*
 * Deletes maintenance or repair records together with their parts rows in one transaction,
 * choosing the T_BY or T_WX tables by kind.
 */
#include "details/EventGroupDeletion.h"

#include "app/DataServices.h"
#include "app/Messages.h"
#include "db/Database.h"
#include "db/Transaction.h"

EventGroupDeletion::EventGroupDeletion(DataServices& services) : m_services(services) {}

bool EventGroupDeletion::remove(Kind kind, const QVariant& groupNumber, qint64 recordId) {
    const bool maintenance = kind == Kind::Maintenance;
    const QString records = maintenance ? QStringLiteral("T_BYmain") : QStringLiteral("T_WXmain");
    const QString parts = maintenance ? QStringLiteral("T_BYdetail") : QStringLiteral("T_WXdetail");
    bool numeric = false;
    // A group number that does not convert to an integer leaves numeric false, so the record goes
    // by its own key.
    const qint64 group = groupNumber.toLongLong(&numeric);

    Database& db = m_services.database();
    Transaction transaction(db);
    bool done = transaction.isActive();
    if (numeric && group > 0) {
        // Parts rows go before their records; a failure of either leaves done false and the whole
        // deletion is rolled back.
        done = done && db.execute(QStringLiteral("delete from %1 where F_mainID = ?").arg(parts), {group}) &&
               db.execute(QStringLiteral("delete from %1 where F_mainID = ?").arg(records), {group});
    } else {
        done = done && db.execute(QStringLiteral("delete from %1 where F_ID = ?").arg(records), {recordId});
    }
    done = done && transaction.commit();
    if (!done) {
        transaction.rollback();
        m_services.messages().error(failedText());
    }
    return done;
}
