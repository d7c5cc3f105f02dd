#pragma once

class Database;
class ProgramFolder;

// The rows every new database comes with, which the program reads but never creates: the rights
// catalogue, the stored layout of every grid, the importable equipment columns, the fifteen settings
// rows, the company row, the operator "admin" without a password, and a few values for the common
// code lists.
class DeliveredRows {
public:
    // Inserts them into the freshly created tables, in one transaction (nested in the caller's, if any).
    // The company row's backup folder is the program folder's default one, relative ("backup\").
    static bool insert(Database& db, const ProgramFolder& folder);
};
