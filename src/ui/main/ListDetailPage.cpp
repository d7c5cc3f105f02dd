/*
 * Wraps a DetailGridPage as a detail page. The grid is both the page's widget and its scroll area,
 * and a double click on a grid row asks for modification. read opens the grid on the current
 * item's link key, and removeRow deletes the grid's current record by its F_ID once the operator
 * agrees.
 */
#include "main/ListDetailPage.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "common/DataGrid.h"
#include "main/DetailGridPage.h"

#include <QTableView>

ListDetailPage::ListDetailPage(DataModule& dataModule, const DetailTab& tab, bool multiSelect,
                               QWidget* parentWidget)
    : DetailPage(tab), m_data(dataModule), m_grid(new DetailGridPage(dataModule.db(), tab, parentWidget)) {
    m_grid->grid()->setMultiSelect(multiSelect);
    connect(m_grid, &DetailGridPage::rowDoubleClicked, this, &DetailPage::modifyRequested);
}

QWidget* ListDetailPage::widget() const {
    return m_grid;
}

QAbstractScrollArea* ListDetailPage::view() const {
    return m_grid->grid()->view();
}

bool ListDetailPage::offers(Command command) const {
    switch (command) {
    case Command::Remove:
    case Command::Sort:
    case Command::Fields:
    case Command::SaveGrid:
    case Command::Export:
        return true;
    default:
        return false;
    }
}

void ListDetailPage::read(const QVariant& linkKey) {
    m_grid->open(linkKey);
}

void ListDetailPage::removeRow(const QString& question) {
    if (m_grid->count() == 0 || !m_data.messages().ask(question))
        return;
    // The key comes from the grid's current record. The list is reopened only when deleteById
    // reports success, so a failed delete leaves the shown rows untouched.
    const qint64 id = m_grid->records().value(QStringLiteral("F_ID")).toLongLong();
    if (m_data.services().deleteById(tab().table, id))
        m_grid->reopen();
}
