#pragma once

#include "equipment/EquipmentFilter.h"
#include "lists/WindowedListModel.h"

// The equipment register as the main window lists it, fit for a million items: a windowed list over
// SETs (every column, ordered by F_code unless told, every numeric column summable, every column but
// the memos sortable) whose rows are chosen by an EquipmentFilter or by a complete statement.
//
// On a server the list listens for the notice other workstations send when they write items
// (EquipmentChanges) and refreshes on it.
class EquipmentListModel : public WindowedListModel {
    Q_OBJECT

public:
    explicit EquipmentListModel(Database& db, QObject* parent = nullptr);

    // The description of SETs the list reads by.
    static const ListTable& description();

    // Lists the items the filter selects, in the filter's order.
    void setFilter(const EquipmentFilter& filter);
};
