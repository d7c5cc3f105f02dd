#pragma once

#include "details/DetailTab.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>

class DetailGridPage;
class PartsUsedList;
class QAbstractScrollArea;
class QWidget;

// One tab of the detail area: the widget it shows, the list it reads for the current item, and the
// commands it offers and runs. The area asks the shown page whether it offers a command and lets it
// run it, so a new tab is a new page (or a page of an existing kind with its own settings) and its
// DetailTab entry.
class DetailPage : public QObject {
    Q_OBJECT

public:
    // The commands of the detail area.
    enum class Command { Add, Modify, Remove, Rename, Sort, Fields, SaveGrid, Export, Approve };

    explicit DetailPage(const DetailTab& tab);

    const DetailTab& tab() const { return m_tab; }

    virtual QWidget* widget() const = 0;
    // The scrolling view whose pop-up menu offers the commands.
    virtual QAbstractScrollArea* view() const = 0;
    // The grid of the page's list; null when the page shows no grid.
    virtual DetailGridPage* gridPage() const { return nullptr; }
    // The parts used by the page's records; null when its records use none.
    virtual PartsUsedList* partsUsed() { return nullptr; }

    virtual bool offers(Command command) const = 0;
    virtual bool showsToolBar() const { return true; }
    // The event lists carry the equipment list's pop-up menu instead of the detail menu.
    virtual bool carriesEquipmentMenu() const { return false; }
    // Whether the list is read again each time the page is shown, not only when the item changed.
    virtual bool readsAtEachShowing() const { return false; }
    // Whether the current record is approved (the approval button then offers to revoke it).
    virtual bool isApproved() const { return false; }

    // The current item's columns, whenever the item changes.
    virtual void showItem(const QVariantMap& item);
    // Reads the page's list for the item with that link key.
    virtual void read(const QVariant& linkKey) = 0;

    virtual void add() {}
    virtual void modify() {}
    virtual void remove() = 0;
    virtual void rename() {}
    virtual void toggleApproval() {}

Q_SIGNALS:
    // A record was double clicked: "修改" should run while it shows.
    void modifyRequested();
    // A command needs an item first: the equipment list should take the focus.
    void equipmentFocusRequested();
    // What the page offers, or the approval of its current record, may have changed.
    void offersChanged();

private:
    const DetailTab& m_tab;
};
