#pragma once

#include "details/EventGroupDeletion.h"
#include "main/ListDetailPage.h"

#include <functional>
#include <memory>
#include <optional>

class RecordSet;

// A detail page of recorded events (changes, maintenance, repairs, accidents): the pages differ only
// in their settings. Their grids carry the equipment list's pop-up menu; "新增" and "修改" come with the
// event dialogs.
class EventDetailPage : public ListDetailPage {
    Q_OBJECT

public:
    struct Settings {
        std::function<QString(const RecordSet& records)> deleteQuestion;
        // Records deleted with their whole group and its parts rows, whose parts list the page keeps
        // for the event dialogs.
        std::optional<EventGroupDeletion::Kind> group;
        QString partsTable;
        // Records approved by the change manager; an approved record is not deleted.
        bool approvable = false;
        bool multiSelect = false;
    };

    EventDetailPage(DataModule& dataModule, const DetailTab& tab, Settings settings, QWidget* parentWidget);
    ~EventDetailPage() override;

    PartsUsedList* partsUsed() override { return m_parts.get(); }

    bool offers(Command command) const override;
    bool carriesEquipmentMenu() const override { return true; }
    bool isApproved() const override;

    void remove() override;
    void toggleApproval() override;

private:
    Settings m_settings;
    std::unique_ptr<PartsUsedList> m_parts;
};
