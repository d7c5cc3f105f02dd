#pragma once

#include "main/DetailPage.h"

class DataModule;

// A detail page whose list shows in a grid: it reads the rows of the current item, offers delete,
// sort, field choice, saving the grid and export, and deletes the current row after asking.
class ListDetailPage : public DetailPage {
    Q_OBJECT

public:
    // The grid selects several rows at once when multiSelect is set.
    ListDetailPage(DataModule& dataModule, const DetailTab& tab, bool multiSelect, QWidget* parentWidget);

    QWidget* widget() const override;
    QAbstractScrollArea* view() const override;
    DetailGridPage* gridPage() const override { return m_grid; }

    bool offers(Command command) const override;
    void read(const QVariant& linkKey) override;

protected:
    // Asks the question and deletes the current row by its key; the list is read again after a
    // successful delete. Nothing happens on an empty list.
    void removeRow(const QString& question);

    DataModule& m_data;
    DetailGridPage* m_grid;
};
