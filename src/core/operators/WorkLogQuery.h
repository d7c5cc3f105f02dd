#pragma once

#include "db/SqlStatement.h"
#include "operators/WorkLogFilter.h"

#include <optional>

class Database;

// The statements of the work log: the rows a filter selects, the largest key among them and clearing
// exactly the rows a list showed.
class WorkLogQuery {
public:
    // "SELECT * FROM LogRec WHERE ..." without an order clause.
    static SqlStatement statement(const WorkLogFilter& filter);
    // The largest key the filter selects now; 0 when it selects none, nothing on failure.
    static std::optional<qint64> lastKey(Database& db, const WorkLogFilter& filter);
    // Deletes the rows the filter selects whose key is at most lastKey (the rows listed; a row written
    // since stays), in one statement; the number deleted, nothing on failure.
    static std::optional<qint64> clear(Database& db, const WorkLogFilter& filter, qint64 lastKey);
};
