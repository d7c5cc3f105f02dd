#include "main/RemarksDetailPage.h"

#include "app/DataModule.h"
#include "app/Messages.h"

#include <QPlainTextEdit>

RemarksDetailPage::RemarksDetailPage(DataModule& dataModule, const DetailTab& tab, QWidget* parentWidget)
    : DetailPage(tab), m_data(dataModule), m_remarks(new QPlainTextEdit(parentWidget)) {
    m_remarks->setObjectName(QStringLiteral("detailRemarks"));
    m_remarks->setReadOnly(true);
}

QWidget* RemarksDetailPage::widget() const {
    return m_remarks;
}

QAbstractScrollArea* RemarksDetailPage::view() const {
    return m_remarks;
}

// The detail menu shows the grid commands here, as on the lists; only "删除" says anything.
bool RemarksDetailPage::offers(Command command) const {
    return command != Command::Rename && command != Command::Approve;
}

void RemarksDetailPage::showItem(const QVariantMap& item) {
    // A column of the item, its name matched without regard to case.
    QString remarks;
    for (auto it = item.cbegin(); it != item.cend(); ++it) {
        if (it.key().compare(QStringLiteral("F_memo2"), Qt::CaseInsensitive) == 0)
            remarks = it.value().toString();
    }
    m_remarks->setPlainText(remarks);
}

void RemarksDetailPage::read(const QVariant&) {}

void RemarksDetailPage::remove() {
    m_data.messages().inform(QStringLiteral("请点击一下相关的表格。"));
}
