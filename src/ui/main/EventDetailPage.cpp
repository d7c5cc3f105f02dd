/*
 * Implements a detail page of event records whose behaviour is set by Settings. A parts list
 * exists only when partsTable is set. An approvable page re-evaluates its offered commands
 * whenever its records reset, move or change. add and modify check for an item, an empty list or
 * an approved record before opening the edit dialog. remove deletes either a single row or a whole
 * group.
 */
#include "main/EventDetailPage.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "details/ChangeApproval.h"
#include "details/PartsUsedList.h"
#include "events/EventEditDialog.h"
#include "main/DetailArea.h"
#include "main/DetailGridPage.h"

EventDetailPage::EventDetailPage(DataModule& dataModule, const DetailTab& tab, Settings settings,
                                 DetailArea& area, QWidget* parentWidget)
    : ListDetailPage(dataModule, tab, settings.multiSelect, parentWidget), m_settings(std::move(settings)),
      m_area(area) {
    RecordSet& records = m_grid->records();
    if (!m_settings.partsTable.isEmpty())
        m_parts = std::make_unique<PartsUsedList>(dataModule.db(), m_settings.partsTable, records);
    // The Approve offer depends on whether records exist and on their approval state, so every
    // reset, move or row change re-announces the offers.
    if (m_settings.approvable) {
        connect(&records, &RecordSet::rowsReset, this, &DetailPage::offersChanged);
        connect(&records, &RecordSet::currentRowChanged, this, &DetailPage::offersChanged);
        connect(&records, &RecordSet::rowChanged, this, &DetailPage::offersChanged);
    }
}

EventDetailPage::~EventDetailPage() = default;

bool EventDetailPage::offers(Command command) const {
    // Add and Modify are always offered; the guards in add and modify deal with a missing item or
    // an empty list.
    if (command == Command::Add || command == Command::Modify)
        return true;
    if (command == Command::Approve)
        return m_settings.approvable && !m_grid->records().isEmpty();
    return ListDetailPage::offers(command);
}

bool EventDetailPage::isApproved() const {
    return m_settings.approvable && ChangeApproval::isApproved(m_grid->records());
}

void EventDetailPage::read(const QVariant& linkKey) {
    // The link key is kept as the item id that openDialog passes to the edit dialog.
    m_mainId = linkKey.toLongLong();
    ListDetailPage::read(linkKey);
}

void EventDetailPage::add() {
    // With no item shown, the operator is told so and the focus is sent to the equipment list.
    if (!m_area.hasItem()) {
        m_data.messages().inform(m_settings.noItemText);
        Q_EMIT equipmentFocusRequested();
        return;
    }
    openDialog(EditMode::Add);
}

void EventDetailPage::modify() {
    if (m_grid->count() == 0) {
        m_data.messages().error(m_settings.emptyText);
        return;
    }
    if (isApproved()) {
        m_data.messages().error(EventRecordStore::approvedNoModifyText());
        return;
    }
    openDialog(EditMode::Edit);
}

void EventDetailPage::openDialog(EditMode mode) {
    EventEditDialog dialog(m_data, m_settings.kind, EventEditDialog::Variant::Tab, m_grid, m_parts.get(),
                           &m_area);
    const QVariantMap& item = m_area.item();
    // The dialog receives the id from the last read, along with the area item's code, name and
    // summary.
    dialog.setItem({m_mainId, item.value(QStringLiteral("F_code")).toString(),
                    item.value(QStringLiteral("F_name")).toString()},
                   m_area.itemSummary());
    dialog.showForm(mode);
    // The parts list follows the records again; parts edits not saved are gone with the dialog.
    if (m_parts)
        m_parts->follow();
}

void EventDetailPage::remove() {
    const RecordSet& records = m_grid->records();
    // Approved records are refused before any question is asked.
    if (isApproved()) {
        m_data.messages().error(EventRecordStore::approvedNoDeleteText());
        return;
    }
    const QString question = m_settings.deleteQuestion(records);
    // Without a group the base class removes the row, using the question from the settings.
    if (!m_settings.group) {
        removeRow(question);
        return;
    }
    // Group deletion is keyed by the current record's F_mainID and F_ID, and the grid reopens only
    // when the deletion succeeds.
    if (m_grid->count() == 0 || !m_data.messages().ask(question))
        return;
    if (EventGroupDeletion(m_data.services())
            .remove(*m_settings.group, records.value(QStringLiteral("F_mainID")),
                    records.value(QStringLiteral("F_ID")).toLongLong()))
        m_grid->reopen();
}

void EventDetailPage::toggleApproval() {
    if (!m_settings.approvable)
        return;
    // The offers are re-announced whatever the outcome; only an approval or a revocation is
    // reported to the operator.
    const ChangeApproval::Outcome outcome = ChangeApproval(m_data.services()).toggle(m_grid->records());
    Q_EMIT offersChanged();
    if (outcome == ChangeApproval::Outcome::Approved)
        m_data.messages().inform(QStringLiteral("批准记录成功！"));
    else if (outcome == ChangeApproval::Outcome::Revoked)
        m_data.messages().inform(QStringLiteral("撤消记录成功！"));
}
