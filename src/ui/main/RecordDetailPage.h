#pragma once

#include "common/EditMode.h"
#include "main/ListDetailPage.h"

#include <functional>

class DetailArea;
class RecordSet;

// A detail page whose records are added and modified in an edit form over the list (the accessories
// and the documents): the pages differ only in their settings.
class RecordDetailPage : public ListDetailPage {
    Q_OBJECT

public:
    // Opens the page's edit form over the list for the item, in that mode, and returns when it closes.
    using FormOpener = std::function<void(DataModule& dataModule, DetailGridPage& list, qint64 mainId,
                                          const QString& summary, QWidget* parent, EditMode mode)>;

    struct Settings {
        QString noItemText; // "新增" without an item
        QString emptyText;  // "修改" of an empty list
        std::function<QString(const RecordSet& records)> deleteQuestion;
        FormOpener openForm;
    };

    // The form of that class, which takes the data module, the list, the item's link key, its summary
    // and the parent window.
    template <typename Form> static FormOpener opener() {
        return [](DataModule& dataModule, DetailGridPage& list, qint64 mainId, const QString& summary,
                  QWidget* parent, EditMode mode) {
            Form form(dataModule, &list, mainId, summary, parent);
            form.showForm(mode);
        };
    }

    RecordDetailPage(DataModule& dataModule, const DetailTab& tab, Settings settings, DetailArea& area,
                     QWidget* parentWidget);

    bool offers(Command command) const override;
    void read(const QVariant& linkKey) override;

    void add() override;
    void modify() override;
    void remove() override;

private:
    Settings m_settings;
    DetailArea& m_area;
    qint64 m_mainId = 0;
};
