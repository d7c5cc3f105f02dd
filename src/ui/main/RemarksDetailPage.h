#pragma once

#include "main/DetailPage.h"

class DataModule;
class QPlainTextEdit;

// The current item's remarks (F_memo2), read only. The page has no list and no toolbar; its pop-up
// menu is the detail menu, whose "删除" asks the operator to click one of the lists.
class RemarksDetailPage : public DetailPage {
    Q_OBJECT

public:
    RemarksDetailPage(DataModule& dataModule, const DetailTab& tab, QWidget* parentWidget);

    QWidget* widget() const override;
    QAbstractScrollArea* view() const override;

    bool offers(Command command) const override;
    bool showsToolBar() const override { return false; }
    void showItem(const QVariantMap& item) override;
    void read(const QVariant& linkKey) override;

    void remove() override;

private:
    DataModule& m_data;
    QPlainTextEdit* m_remarks;
};
