/*
 * Lists operators in a one-column grid and shows the current row's own-department flag and
 * description beside it. m_operators holds the records read by OperatorStore and backs the grid
 * row for row, so row N of the grid is m_operators[N], and current() depends on that. Adding and
 * modifying open TFrmLimitGl on a record; its saved signal reloads the list and selects the saved
 * name. A reload keeps the previous selection by name, so the selection survives a re-read or a
 * toggle of the disabled filter.
 */
#include "operators/TfrmOperGl.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "common/FormPlacement.h"
#include "operators/OperatorStore.h"
#include "operators/TFrmLimitGl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmOperGl::TfrmOperGl(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_grid(new QTableWidget(0, 1, this)),
      m_ownDeptOnly(new QCheckBox(QStringLiteral("只看所属部门"), this)), m_memo(new QPlainTextEdit(this)),
      m_showDisabled(new QCheckBox(QStringLiteral("显示禁用操作员"), this)) {
    setWindowTitle(QStringLiteral("操作员权限管理"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("操作员")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The checkbox only displays the current operator's flag: it ignores clicks and takes no
    // focus, so only showCurrent changes it.
    m_ownDeptOnly->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ownDeptOnly->setFocusPolicy(Qt::NoFocus);
    m_memo->setReadOnly(true);

    auto* addButton = new QPushButton(QStringLiteral("新增"), this);
    auto* modifyButton = new QPushButton(QStringLiteral("修改"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("删除"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* side = new QVBoxLayout;
    side->addWidget(addButton);
    side->addWidget(modifyButton);
    side->addWidget(deleteButton);
    side->addWidget(closeButton);
    side->addSpacing(12);
    side->addWidget(m_ownDeptOnly);
    side->addWidget(new QLabel(QStringLiteral("其他描述"), this));
    side->addWidget(m_memo, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_showDisabled);

    connect(addButton, &QPushButton::clicked, this, &TfrmOperGl::add);
    connect(modifyButton, &QPushButton::clicked, this, &TfrmOperGl::modify);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmOperGl::remove);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double click runs the same check as the modify button, and the row and column arguments
    // are dropped.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfrmOperGl::modify);
    // Every change of the current row refreshes the side panel, including the changes made by
    // reload and selectName.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfrmOperGl::showCurrent);
    // Toggling the disabled filter reads the list from the store again, rather than hiding rows
    // locally.
    connect(m_showDisabled, &QCheckBox::toggled, this, &TfrmOperGl::reload);

    // The first read happens before the dialog is shown, so it opens with the first operator
    // current when there is one.
    reload();
    resize(460, 380);
    FormPlacement::place(this, FormPlacement::OverParent);
}

void TfrmOperGl::reload() {
    // The name is copied before the list is replaced. The pointer from current() points into
    // m_operators and is invalid after the assignment below.
    const OperatorRecord* before = current();
    const QString name = before ? before->name : QString();
    m_operators = OperatorStore(m_data.services()).list(m_showDisabled->isChecked());
    // setRowCount drops any rows past the new count and setItem replaces the old items, so no row
    // from the previous read remains.
    m_grid->setRowCount(int(m_operators.size()));
    for (int row = 0; row < m_operators.size(); ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem(m_operators.at(row).name));
    // If the previous name is gone, or there was none, the first row becomes current; an empty
    // list leaves no current row.
    if (!selectName(name) && !m_operators.isEmpty())
        m_grid->setCurrentCell(0, 0);
    // This call is explicit because setCurrentCell signals nothing when the row does not change,
    // for example row 0 before and after, even though the record behind that row may be new.
    showCurrent();
}

QStringList TfrmOperGl::listedNames() const {
    QStringList names;
    for (const OperatorRecord& record : m_operators)
        names << record.name;
    return names;
}

// The result points into m_operators and is valid only until the next reload.
const OperatorRecord* TfrmOperGl::current() const {
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_operators.size() ? &m_operators.at(row) : nullptr;
}

bool TfrmOperGl::selectName(const QString& name) {
    for (int row = 0; row < m_operators.size(); ++row) {
        // Names match without regard to case, and the first row that matches wins.
        if (m_operators.at(row).name.compare(name, Qt::CaseInsensitive) == 0) {
            m_grid->setCurrentCell(row, 0);
            return true;
        }
    }
    return false;
}

void TfrmOperGl::showCurrent() {
    const OperatorRecord* record = current();
    // With no current row, the box is unchecked and the description is emptied.
    m_ownDeptOnly->setChecked(record && record->ownDeptOnly);
    m_memo->setPlainText(record ? record->memo : QString());
}

void TfrmOperGl::openDialog(const OperatorRecord& record) {
    // The dialog lives on the stack only for this call, so the connection below ends with it.
    TFrmLimitGl dialog(m_data, record, this);
    connect(&dialog, &TFrmLimitGl::saved, this, [this](const QString& name) {
        reload();
        selectName(name);
    });
    // When the test hook is set, it gets the dialog in place of exec. The saved connection is
    // already made, so a save inside the hook still reloads this list.
    if (prepareDialog)
        prepareDialog(dialog);
    else
        dialog.exec();
}

void TfrmOperGl::add() {
    // Adding passes a default-constructed record.
    openDialog(OperatorRecord{});
}

void TfrmOperGl::modify() {
    const OperatorRecord* record = current();
    if (!record) {
        m_data.messages().error(QStringLiteral("此表为空，没有记录需要修改！"));
        return;
    }
    // OperatorStore decides whether this record may be changed; when it refuses, no dialog opens.
    if (OperatorStore(m_data.services()).mayChange(*record, false))
        openDialog(*record);
}

void TfrmOperGl::remove() {
    const OperatorRecord* record = current();
    if (!record)
        return;
    // The list is read again only after a successful delete; any other result leaves the grid as
    // it was.
    if (OperatorStore(m_data.services()).remove(*record) == OperatorStore::Result::Saved)
        reload();
}
