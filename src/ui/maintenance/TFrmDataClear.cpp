/*
 * Lays out one check box per DataClearing group and passes the ticked groups to DataClearing when
 * the operator confirms. The position of each box in m_boxes is its group number, so box(),
 * tickedGroups() and tickAll() convert between indexes and groups directly. Ticking the equipment
 * group also ticks its dependent record groups. After a successful clear the dialog stays open and
 * emits cleared().
 */
#include "maintenance/TFrmDataClear.h"

#include "app/DataModule.h"
#include "common/FormPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDataClear::TFrmDataClear(DataModule& dataModule, QWidget* parent) : QDialog(parent), m_data(dataModule) {
    setWindowTitle(QStringLiteral("数据清理"));
    auto* heading = new QLabel(QStringLiteral("数据清理"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    auto* groups = new QGroupBox(this);
    auto* grid = new QGridLayout(groups);
    // Boxes are appended in group order, which keeps m_boxes.at(g) equal to group g.
    for (int group = 0; group < DataClearing::GroupCount; ++group) {
        auto* box = new QCheckBox(DataClearing::caption(DataClearing::Group(group)), groups);
        m_boxes << box;
        // Three rows of four, four and three.
        const int row = group < 4 ? 0 : group < 8 ? 1 : 2;
        // The column is the group's place within its row; for example, group 9 goes to row 2,
        // column 9 - 8 = 1.
        grid->addWidget(box, row, group - row * 4);
    }
    connect(box(DataClearing::Equipment), &QCheckBox::toggled, this, [this](bool ticked) {
        // Unticking the equipment group leaves its record groups as they are; only ticking adds
        // them.
        if (!ticked)
            return;
        for (DataClearing::Group group : DataClearing::equipmentRecords())
            box(group)->setChecked(true);
    });

    auto* note = new QLabel(
        QStringLiteral("    清理掉不需要的数据，及测试数据，数据被清理将不能恢复，请做好备份"), this);
    note->setWordWrap(true);
    auto* all = new QPushButton(QStringLiteral("全选"), this);
    auto* none = new QPushButton(QStringLiteral("不选"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addWidget(ok);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(groups);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, &TFrmDataClear::tickAll);
    connect(none, &QPushButton::clicked, this, &TFrmDataClear::tickNone);
    connect(ok, &QPushButton::clicked, this, &TFrmDataClear::confirm);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    FormPlacement::place(this, FormPlacement::OverParent);
}

QList<DataClearing::Group> TFrmDataClear::tickedGroups() const {
    QList<DataClearing::Group> groups;
    // Groups are returned in ascending order because the loop walks the boxes by index.
    for (int group = 0; group < m_boxes.size(); ++group) {
        if (m_boxes.at(group)->isChecked())
            groups << DataClearing::Group(group);
    }
    return groups;
}

void TFrmDataClear::tickAll() {
    for (int group = 0; group < m_boxes.size(); ++group)
        m_boxes.at(group)->setChecked(group != DataClearing::CodeLists);
}

void TFrmDataClear::tickNone() {
    for (QCheckBox* box : m_boxes)
        box->setChecked(false);
}

bool TFrmDataClear::confirm() {
    // An empty selection is passed to clear() as well; a failed clear skips the signal and leaves
    // the ticks for another try.
    if (!DataClearing(m_data.services()).clear(tickedGroups()))
        return false;
    Q_EMIT cleared();
    return true;
}
