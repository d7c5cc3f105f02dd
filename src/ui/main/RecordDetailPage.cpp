/*
 * Extends the list page with add and modify, both of which open the form supplied in the settings,
 * and with delete through removeRow using a question built from the current records. read keeps
 * the item's key so the form can be given it.
 */
#include "main/RecordDetailPage.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "main/DetailArea.h"
#include "main/DetailGridPage.h"

RecordDetailPage::RecordDetailPage(DataModule& dataModule, const DetailTab& tab, Settings settings,
                                   DetailArea& area, QWidget* parentWidget)
    : ListDetailPage(dataModule, tab, false, parentWidget), m_settings(std::move(settings)), m_area(area) {}

bool RecordDetailPage::offers(Command command) const {
    return command == Command::Add || command == Command::Modify || ListDetailPage::offers(command);
}

void RecordDetailPage::read(const QVariant& linkKey) {
    // The key is saved before the base read so forms receive the key of the item whose rows are
    // shown.
    m_mainId = linkKey.toLongLong();
    ListDetailPage::read(linkKey);
}

void RecordDetailPage::add() {
    // Adding needs a current item. Without one, the operator is told and focus is asked back on
    // the equipment list.
    if (!m_area.hasItem()) {
        m_data.messages().inform(m_settings.noItemText);
        Q_EMIT equipmentFocusRequested();
        return;
    }
    m_settings.openForm(m_data, *m_grid, m_mainId, m_area.itemSummary(), &m_area, EditMode::Add);
}

void RecordDetailPage::modify() {
    // Modify refuses an empty list with an error; otherwise the form opens over the grid in Edit
    // mode.
    if (m_grid->count() == 0)
        m_data.messages().error(m_settings.emptyText);
    else
        m_settings.openForm(m_data, *m_grid, m_mainId, m_area.itemSummary(), &m_area, EditMode::Edit);
}

void RecordDetailPage::remove() {
    // The question is built from the grid's records before removeRow asks it, so it can describe
    // the current row.
    removeRow(m_settings.deleteQuestion(m_grid->records()));
}
