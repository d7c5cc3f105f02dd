/*
 * Opens its own connection to the given address with the session's operator set to admin, and
 * records in opened whether it connected.
 */
#include "support/Workstation.h"

Workstation::Workstation(const DatabaseAddress& address) : services(db, session, messages, clock) {
    session.operatorName = QStringLiteral("admin");
    opened = db.open(address);
}
