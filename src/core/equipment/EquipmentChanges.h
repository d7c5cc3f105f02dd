#pragma once

class Database;

// Tells the other workstations on a server that equipment items changed, so their open lists read
// again (EquipmentListModel listens). Every writer of SETs calls announce() inside its writing
// transaction: the notice goes out when the transaction commits and never for a write rolled back.
class EquipmentChanges {
public:
    // Sends the notice; true when sent, or when the engine has no notices (SQLite) and nothing is to do.
    static bool announce(Database& db);
};
