/*
 * Toggles the approval of the current change record. It reads whether the record is approved, then
 * writes that row's approver and date through the record list into T_BGrec inside one database
 * transaction. A failure at any step rolls the transaction back, cancels the list's edits and
 * reports the error.
 */
#include "details/ChangeApproval.h"

#include "app/Clock.h"
#include "app/DataServices.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "app/Session.h"
#include "db/Database.h"
#include "db/RecordSet.h"
#include "db/Transaction.h"

namespace {
const QString approverField = QStringLiteral("F_PZemp");
const QString dateField = QStringLiteral("F_PZdate");
} // namespace

ChangeApproval::ChangeApproval(DataServices& services) : m_services(services) {}

bool ChangeApproval::isApproved(const RecordSet& changes) {
    return !changes.isEmpty() && !changes.value(approverField).toString().trimmed().isEmpty();
}

ChangeApproval::Outcome ChangeApproval::toggle(RecordSet& changes) {
    if (changes.isEmpty())
        return Outcome::Nothing;
    const bool revoke = isApproved(changes);
    const int row = changes.currentRow();
    const qint64 id = changes.value(QStringLiteral("F_ID")).toLongLong();

    Database& db = m_services.database();
    Transaction transaction(db);
    // Checking that exactly one row has the F_ID turns a change deleted meanwhile into a failure
    // before anything is posted.
    const bool exists =
        transaction.isActive() &&
        db.scalar(QStringLiteral("select count(*) from T_BGrec where F_ID = ?"), {id}).toInt() == 1;
    // Each step runs only when the one before it succeeded, so done carries the first failure
    // through to the rollback.
    bool done = exists && changes.setUpdateTable(QStringLiteral("T_BGrec"));
    // Revoking writes an empty text, not NULL.
    done = done && changes.setValue(row, approverField,
                                    revoke ? QStringLiteral("") : m_services.session().operatorName);
    done = done && changes.setValue(row, dateField,
                                    revoke ? DateText::noDateText()
                                           : DateText::toStorage(m_services.clock().today()));
    // posted is kept apart from done so that the list is read again only when its rows already
    // hold the posted values.
    const bool posted = done && changes.post();
    done = posted && transaction.commit();
    if (!done) {
        transaction.rollback();
        changes.cancel();
        // The rows show what was posted; read again what the database kept.
        if (posted)
            changes.requery();
        m_services.messages().error(DataServices::operationFailedText());
        return Outcome::Failed;
    }
    return revoke ? Outcome::Revoked : Outcome::Approved;
}
