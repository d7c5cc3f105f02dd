/*
 * Lists the captions of EquipmentReports::reports() in their order, so a list row is the index
 * handed to a callback. 设计 calls the design callback, 预览 and a double-click call the preview
 * callback, and 关闭 accepts the dialog.
 */
#include "report/TFrmReportGl.h"

#include "report/EquipmentReports.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmReportGl::TFrmReportGl(std::function<void(int)> design, std::function<void(int)> preview, QWidget* parent)
    : QDialog(parent), m_design(std::move(design)), m_preview(std::move(preview)) {
    setWindowTitle(QStringLiteral("报表管理器"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    for (const EquipmentReports::Report& r : EquipmentReports::reports())
        m_list->addItem(r.caption);
    // Starts with no current row, so nothing is chosen until the operator picks a report.
    m_list->setCurrentRow(-1);
    layout->addWidget(m_list);
    auto* hint = new QLabel(QStringLiteral("要设计或预览报表，请先在列表框中选中后再操作"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* designButton = buttons->addButton(QStringLiteral("设计"), QDialogButtonBox::ActionRole);
    QPushButton* previewButton = buttons->addButton(QStringLiteral("预览"), QDialogButtonBox::ActionRole);
    connect(designButton, &QPushButton::clicked, this, &TFrmReportGl::designChosen);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::AcceptRole);
    connect(previewButton, &QPushButton::clicked, this, &TFrmReportGl::previewChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFrmReportGl::previewChosen);
    layout->addWidget(buttons);
    resize(340, 360);
}

int TFrmReportGl::chosen() const {
    // The current row can outlast the selection, so a row counts only while an item is selected;
    // otherwise the result is -1.
    return m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow();
}

void TFrmReportGl::designChosen() {
    if (chosen() >= 0)
        m_design(chosen());
}

void TFrmReportGl::previewChosen() {
    if (chosen() >= 0)
        m_preview(chosen());
}
