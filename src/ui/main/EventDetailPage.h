#pragma once

#include "common/EditMode.h"
#include "details/EventGroupDeletion.h"
#include "events/EventKind.h"
#include "main/ListDetailPage.h"

#include <functional>
#include <memory>
#include <optional>

class DetailArea;
class RecordSet;

// A detail page of recorded events (changes, maintenance, repairs, accidents): the pages differ only
// in their settings. Their grids carry the equipment list's pop-up menu; "新增" and "修改" open the kind's
// edit dialog in its tab variant for the item the area shows.
class EventDetailPage : public ListDetailPage {
    Q_OBJECT

public:
    struct Settings {
        EventKind::Id kind = EventKind::Id::Change;
        QString noItemText; // "新增" without an item
        QString emptyText;  // "修改" of an empty list
        std::function<QString(const RecordSet& records)> deleteQuestion;
        // Records deleted with their whole group and its parts rows, whose parts list the page keeps
        // for the event dialogs.
        std::optional<EventGroupDeletion::Kind> group;
        QString partsTable;
        // Records approved by the change manager; an approved record is not deleted.
        bool approvable = false;
        bool multiSelect = false;
    };

    EventDetailPage(DataModule& dataModule, const DetailTab& tab, Settings settings, DetailArea& area,
                    QWidget* parentWidget);
    ~EventDetailPage() override;

    PartsUsedList* partsUsed() override { return m_parts.get(); }

    bool offers(Command command) const override;
    bool carriesEquipmentMenu() const override { return true; }
    bool isApproved() const override;
    void read(const QVariant& linkKey) override;

    void add() override;
    void modify() override;
    void remove() override;
    void toggleApproval() override;

private:
    void openDialog(EditMode mode);

    Settings m_settings;
    DetailArea& m_area;
    qint64 m_mainId = 0;
    std::unique_ptr<PartsUsedList> m_parts;
};
