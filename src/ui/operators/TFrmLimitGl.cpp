/*
 * Edits one operator record and the rights granted to it, then hands both to OperatorStore. The
 * constructor fills the rights list from the offered names, loads the record, and ticks the
 * granted rights only when the record already has a key. save() overlays the controls on a copy of
 * m_record, maps each store result to a focused control, and either empties the form for the next
 * add or accepts. The department chooser sits behind m_chooser so that tests can replace it.
 */
#include "operators/TFrmLimitGl.h"

#include "app/DataModule.h"
#include "codes/TreeCodeKind.h"
#include "common/EditDialogKeys.h"
#include "common/FilledComboBox.h"
#include "common/FormPlacement.h"
#include "operators/OperatorStore.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFrmLimitGl::TFrmLimitGl(DataModule& dataModule, const OperatorRecord& record, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_record(record),
      m_name(new FilledComboBox(
          [&dataModule](QStringList& items) {
              // The name box offers every distinct non-empty employee name from the code table,
              // but any other name can also be typed.
              dataModule.services().fillList(items, QStringLiteral("select distinct F_name from t_code where "
                                                                   "F_name <> '' and F_type = 'empname'"));
          },
          this)),
      m_password(new QLineEdit(this)), m_repeat(new QLineEdit(this)), m_memo(new QPlainTextEdit(this)),
      m_rights(new QListWidget(this)), m_ownDeptOnly(new QCheckBox(QStringLiteral("只看所属部门"), this)),
      m_deptPanel(new QWidget(this)), m_dept(new QLineEdit(m_deptPanel)),
      m_disabled(new QCheckBox(QStringLiteral("用户禁用"), this)) {
    setWindowTitle(QStringLiteral("操作员"));
    // This is the default chooser; setChooser() can swap it out for a test.
    m_chooser = [this](TreeCodeKind kind, const QString& current) {
        return TreeCodeWindow::choose(m_data, kind, current, this);
    };
    m_password->setEchoMode(QLineEdit::Password);
    m_repeat->setEchoMode(QLineEdit::Password);
    m_name->lineEdit()->setMaxLength(50);
    m_memo->setFixedHeight(60);
    // Items run top to bottom and wrap into new columns, and Adjust lays them out again whenever
    // the list is resized.
    m_rights->setFlow(QListView::TopToBottom);
    m_rights->setWrapping(true);
    m_rights->setResizeMode(QListView::Adjust);
    m_rights->setMinimumHeight(300);
    // Every offered right starts unticked; load() and setGrantedRights() set the real state later.
    for (const QString& name : OperatorStore(m_data.services()).offeredRights()) {
        auto* item = new QListWidgetItem(name, m_rights);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    auto* pick = new QToolButton(m_deptPanel);
    pick->setText(QStringLiteral("..."));
    auto* deptLayout = new QHBoxLayout(m_deptPanel);
    deptLayout->setContentsMargins(0, 0, 0, 0);
    deptLayout->addWidget(m_dept, 1);
    deptLayout->addWidget(pick);
    auto* restriction = new QHBoxLayout;
    restriction->addWidget(m_ownDeptOnly);
    restriction->addWidget(m_deptPanel, 1);
    restriction->addWidget(m_disabled);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), m_name);
    form->addRow(QStringLiteral("初始密码："), m_password);
    form->addRow(QStringLiteral("密码确认："), m_repeat);
    form->addRow(QStringLiteral("详细描述："), m_memo);
    form->addRow(QStringLiteral("权限属性："), m_rights);

    auto* all = new QPushButton(QStringLiteral("全选"), this);
    auto* none = new QPushButton(QStringLiteral("清除"), this);
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(restriction);
    layout->addLayout(buttons);

    // The department panel is shown only while "只看所属部门" is ticked.
    connect(m_ownDeptOnly, &QCheckBox::toggled, m_deptPanel, &QWidget::setVisible);
    connect(pick, &QToolButton::clicked, this, &TFrmLimitGl::pickDepartment);
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(saveButton, &QPushButton::clicked, this, &TFrmLimitGl::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    new EditDialogKeys(
        this, [this] { save(); }, [this] { reject(); });

    load(record);
    // A new operator (key 0) keeps all its rights unticked from load().
    if (!isAdding())
        setGrantedRights(OperatorStore(m_data.services()).grantedRights(record.name));
    resize(560, 560);
    FormPlacement::place(this, FormPlacement::OverParent);
}

void TFrmLimitGl::load(const OperatorRecord& record) {
    m_name->setEditText(record.name);
    // Passwords are never filled in; empty boxes leave the stored password as it is.
    m_password->clear();
    m_repeat->clear();
    m_memo->setPlainText(record.memo);
    m_ownDeptOnly->setChecked(record.ownDeptOnly);
    m_deptPanel->setVisible(record.ownDeptOnly);
    // A record that is not restricted to its own department starts with an empty department box.
    m_dept->setText(record.ownDeptOnly ? record.dept : QString());
    m_disabled->setChecked(record.disabled);
    tickAll(false);
    m_name->setFocus();
}

void TFrmLimitGl::setGrantedRights(const QStringList& names) {
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem* item = m_rights->item(i);
        // Matching ignores case, so a granted "report" ticks an offered "Report". Names that are
        // not offered are simply dropped.
        item->setCheckState(names.contains(item->text(), Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TFrmLimitGl::grantedRights() const {
    QStringList names;
    for (int i = 0; i < m_rights->count(); ++i) {
        if (m_rights->item(i)->checkState() == Qt::Checked)
            names << m_rights->item(i)->text();
    }
    return names;
}

void TFrmLimitGl::tickAll(bool ticked) {
    for (int i = 0; i < m_rights->count(); ++i)
        m_rights->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TFrmLimitGl::pickDepartment() {
    // The box takes whatever the chooser returns; the current text is passed to it as the starting
    // point.
    m_dept->setText(m_chooser(TreeCodeKind(TreeCodeKind::Department), m_dept->text()));
}

bool TFrmLimitGl::save() {
    // Starting from m_record keeps its key and any fields this form does not show.
    OperatorRecord record = m_record;
    record.name = m_name->currentText();
    record.memo = m_memo->toPlainText();
    record.ownDeptOnly = m_ownDeptOnly->isChecked();
    // The department text is taken as shown even when the restriction is off; the store decides
    // whether it is needed.
    record.dept = m_dept->text();
    record.disabled = m_disabled->isChecked();
    const OperatorStore::Result result =
        OperatorStore(m_data.services()).save(record, m_password->text(), m_repeat->text(), grantedRights());
    // Each validation result puts the focus on the control to correct and keeps the dialog open; a
    // refusal or a failure returns with no further action here.
    switch (result) {
    case OperatorStore::Result::Saved:
        break;
    case OperatorStore::Result::EmptyName:
    case OperatorStore::Result::Duplicate:
        m_name->setFocus();
        return false;
    case OperatorStore::Result::PasswordMismatch:
        m_repeat->setFocus();
        return false;
    case OperatorStore::Result::NoDepartment:
        m_dept->setFocus();
        return false;
    case OperatorStore::Result::Refused:
    case OperatorStore::Result::Failed:
        return false;
    }
    Q_EMIT saved(record.name);
    if (isAdding()) {
        // m_record keeps key 0, so the dialog stays in add mode with an empty form and all rights
        // unticked.
        load(OperatorRecord{});
        return true;
    }
    // The record is kept as saved before accepting, so the dialog's state matches what was
    // written.
    m_record = record;
    accept();
    return true;
}
