#pragma once

#include <QString>

// One of the eight tabs below the equipment list that show what is recorded about the current item:
// its captions and the list it shows (the table, the field holding the item's link key, the grid
// layout and the sheet name of its export).
struct DetailTab {
    enum Index { Accessories, Pictures, Documents, Remarks, Changes, Maintenance, Repairs, Accidents };
    static constexpr int Count = 8;

    int index = Accessories;
    QString navigationCaption;
    QString caption;
    QString table;      // as the schema spells it; empty for the remarks, which show a field of the item
    QString linkField;  // the field compared with the item's link key
    QString layoutName; // empty when the tab shows no grid
    QString sheetName;  // empty when the tab exports nothing

    bool hasList() const { return !table.isEmpty(); }
    bool hasGrid() const { return !layoutName.isEmpty(); }
    // The statement of the tab's list, with the item's link key as its one parameter; empty for the
    // remarks.
    QString statement() const;

    // The tab with that index; the accessories tab for an index out of range.
    static const DetailTab& at(int index);
};
