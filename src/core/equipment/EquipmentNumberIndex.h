#pragma once

#include <QStringList>

class Database;

// Equipment numbers are unique without regard to case: a unique index on SETs.F_code that leaves
// blank numbers out (imported rows may lack one), so that two workstations saving the same number at
// the same moment cannot both store it. A database whose rows already repeat a number keeps working
// without the index; the index is made at the first open after the repeats are gone.
class EquipmentNumberIndex {
public:
    // Makes the index when it is missing. False when it cannot be made: *duplicates (when given)
    // then lists the repeated numbers, or is empty when the database failed (reason in lastError()).
    static bool ensure(Database& db, QStringList* duplicates = nullptr);

    // The numbers that more than one item carries, in order.
    static QStringList duplicates(Database& db);

    // What the operator is told about repeated numbers: the first few and how many there are.
    static QString duplicatesText(const QStringList& numbers);

    static QString indexName();
};
