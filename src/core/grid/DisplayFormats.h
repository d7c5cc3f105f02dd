#pragma once

#include "grid/GridColumn.h"

class Session;

// The columns with the session's number formats and custom captions applied by field name (compared
// in lower case): a field containing "price" shows unit prices (format C), "_totalprice",
// "originvalue" or "_otherprice" totals and values (format B), "amount" quantities (format A), each
// for its cells and footer; a field containing "zf1"-"zf5", "sz1"-"sz3" or "rq1"-"rq3" takes its
// title from settings entries 1-11, also when that entry is empty.
GridColumns applyDisplayFormats(GridColumns columns, const Session& session);
