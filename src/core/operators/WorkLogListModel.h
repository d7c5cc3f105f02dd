#pragma once

#include "lists/WindowedListModel.h"
#include "operators/WorkLogFilter.h"

// The work log as its window lists it, fit for any number of rows: a windowed list over LogRec whose
// rows a WorkLogFilter chooses, ordered by date and time.
class WorkLogListModel : public WindowedListModel {
    Q_OBJECT

public:
    explicit WorkLogListModel(Database& db, QObject* parent = nullptr);

    static const ListTable& description();

    void setFilter(const WorkLogFilter& filter);
};
