/*
 * commit() and rollback() both clear m_active before calling the database, so each transaction
 * ends once, and the destructor's rollback does nothing after a commit.
 */
#include "db/Transaction.h"

#include "db/Database.h"

Transaction::Transaction(Database& db, Purpose purpose)
    : m_db(db), m_active(db.beginTransaction(purpose == Purpose::Write)) {}

Transaction::~Transaction() {
    rollback();
}

bool Transaction::commit() {
    if (!m_active)
        return false;
    m_active = false;
    return m_db.commitTransaction();
}

void Transaction::rollback() {
    if (!m_active)
        return;
    m_active = false;
    m_db.rollbackTransaction();
}
