/*
 * Collects equipment search conditions in a modal dialog and turns them into a statement for the
 * equipment list. buildEquipmentQuery places the dialog and runs it; only after it closes accepted
 * does it read the controls through conditions(), which adds the operator's department from the
 * session, and pass them to EquipmentConditionQuery::statement. query() itself only accepts, so
 * the statement is built from the controls as they stand when exec returns. Both pick buttons go
 * through m_chooseTreePath, which the constructor points at TreeCodeWindow::choose and
 * setTreeChooser can replace. Each date pair is enabled only while the checkbox in front of it is
 * ticked.
 */
#include "equipment/TDLGsetCX.h"

#include "app/DataModule.h"
#include "codes/TreeCodeWindow.h"
#include "common/CheckedDateEdit.h"
#include "common/EditDialogKeys.h"
#include "common/FilledComboBox.h"
#include "common/FormCells.h"
#include "common/FormPlacement.h"
#include "equipment/EquipmentConditionQuery.h"
#include "equipment/EquipmentStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TDLGsetCX::TDLGsetCX(DataModule& dataModule, QWidget* parent) : QDialog(parent), m_data(dataModule) {
    setWindowTitle(QStringLiteral("设备查询对话框"));
    buildForm();

    // Both ranges start with the current month up to today, every date ticked, the ranges themselves
    // off.
    const QDate today = m_data.clock().today();
    // Day 1 of today's month, so each "from" box starts at the first of the current month whatever
    // day today is.
    const QDate monthStart(today.year(), today.month(), 1);
    for (CheckedDateEdit* from : {m_buyFrom, m_beginFrom})
        from->setValue(monthStart, monthStart);
    for (CheckedDateEdit* to : {m_buyTo, m_beginTo})
        to->setValue(today, today);

    // The default chooser opens the tree code window with this dialog as its parent;
    // setTreeChooser can swap it, and chooseInto does nothing while it is empty.
    m_chooseTreePath = [this](TreeCodeKind kind, const QString& current) {
        return TreeCodeWindow::choose(m_data, kind, current, this);
    };
    // The key helper is not kept in a member; it gets the dialog and two actions, query() on its
    // accept key and reject() on its cancel key.
    new EditDialogKeys(
        this, [this] { query(); }, [this] { reject(); });
}

void TDLGsetCX::buildForm() {
    // Makes a filler per choice list; each fill builds a fresh EquipmentStore from the services at
    // the moment the combo fills, not when the form is built.
    const auto choices = [this](EquipmentStore::Choice choice) {
        return [this, choice](QStringList& items) {
            EquipmentStore(m_data.services()).fillChoices(choice, items);
        };
    };

    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Column 2 is an empty gap of at least 18 pixels between the two label/field pairs; only the
    // field columns 1 and 4 stretch.
    grid->setColumnMinimumWidth(2, 18);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Fields are made in the order Enter and Tab visit them.
    const auto place = [&](int row, int column, const QString& label, QWidget* field, QWidget* buddy) {
        // Column 0 puts the label in grid column 0 and the field in 1; any other value uses 3 and
        // 4. For example place(2, 1, …) fills cells (2,3) and (2,4).
        const int base = column == 0 ? 0 : 3;
        grid->addWidget(FormCells::label(label, buddy, fields), row, base);
        grid->addWidget(field, row, base + 1);
    };
    const auto box = [&](int row, int column, const QString& label) {
        auto* edit = new QLineEdit(fields);
        place(row, column, label, edit, edit);
        return edit;
    };
    // The tool button is written through the out-pointer before the edit and button are joined;
    // the edit, not the joined container, is the label's buddy, so the label's mnemonic focuses
    // the text.
    const auto pickBox = [&](int row, int column, const QString& label, QToolButton** button) {
        auto* edit = new QLineEdit(fields);
        *button = FormCells::pickButton(label, fields);
        place(row, column, label, FormCells::joined(edit, {*button}, fields), edit);
        return edit;
    };
    const auto dropDown = [&](int row, int column, const QString& label, EquipmentStore::Choice choice) {
        auto* combo = new FilledComboBox(choices(choice), fields);
        place(row, column, label, combo, combo);
        return combo;
    };
    // A wide box spans columns 1 to 4, covering both halves of the grid.
    const auto wideBox = [&](int row, const QString& label) {
        auto* edit = new QLineEdit(fields);
        grid->addWidget(FormCells::label(label, edit, fields), row, 0);
        grid->addWidget(edit, row, 1, 1, 4);
        return edit;
    };

    m_code = box(0, 0, QStringLiteral("设备编号："));
    m_name = box(0, 1, QStringLiteral("设备名称："));
    m_jsCode = box(1, 0, QStringLiteral("主机编号："));
    m_type = pickBox(1, 1, QStringLiteral("设备类型："), &m_typeButton);
    m_spec = box(2, 0, QStringLiteral("设备规格："));
    m_factory = box(2, 1, QStringLiteral("制造厂家："));
    m_address = box(3, 0, QStringLiteral("安装地点："));
    m_useDept = pickBox(3, 1, QStringLiteral("使用部门："), &m_deptButton);
    m_useStatus = dropDown(4, 0, QStringLiteral("设备状态："), EquipmentStore::Choice::UseStatus);
    m_useEmp = dropDown(4, 1, QStringLiteral("使用人员："), EquipmentStore::Choice::UseEmp);
    m_operEmp = dropDown(5, 0, QStringLiteral("制单人员："), EquipmentStore::Choice::OperEmp);
    m_memo1 = wideBox(6, QStringLiteral("验收使用情况："));
    m_memo2 = wideBox(7, QStringLiteral("备注信息："));

    // The button group makes the three radio buttons exclusive, and "全  部" starts checked.
    auto* use = new QGroupBox(this);
    auto* useLayout = new QHBoxLayout(use);
    auto* useGroup = new QButtonGroup(use);
    m_all = new QRadioButton(QStringLiteral("全  部"), use);
    m_inUse = new QRadioButton(QStringLiteral("正常使用"), use);
    m_retired = new QRadioButton(QStringLiteral("停  用"), use);
    for (QRadioButton* choice : {m_all, m_inUse, m_retired}) {
        useGroup->addButton(choice);
        useLayout->addWidget(choice);
    }
    useLayout->addStretch();
    m_all->setChecked(true);

    // These checkboxes and date edits start under the dialog; buildDateRow moves them into their
    // row.
    m_buyRange = new QCheckBox(QStringLiteral("购置日期：自"), this);
    m_buyFrom = new CheckedDateEdit(this);
    m_buyTo = new CheckedDateEdit(this);
    m_beginRange = new QCheckBox(QStringLiteral("启用日期：自"), this);
    m_beginFrom = new CheckedDateEdit(this);
    m_beginTo = new CheckedDateEdit(this);
    auto* dates = new QWidget(this);
    auto* dateLayout = new QVBoxLayout(dates);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(buildDateRow(m_buyRange, m_buyFrom, m_buyTo));
    dateLayout->addWidget(buildDateRow(m_beginRange, m_beginFrom, m_beginTo));

    m_queryButton = new QPushButton(QStringLiteral("查询(&P)"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_queryButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_queryButton);
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addWidget(use);
    layout->addWidget(dates);
    layout->addStretch();
    layout->addLayout(buttons);
    // 600 pixels wide and only as tall as the layout asks for, so the stretch above the buttons
    // takes no extra room at first.
    resize(600, layout->sizeHint().height());

    connect(m_typeButton, &QToolButton::clicked, this, &TDLGsetCX::chooseType);
    connect(m_deptButton, &QToolButton::clicked, this, &TDLGsetCX::chooseDept);
    connect(m_queryButton, &QPushButton::clicked, this, &TDLGsetCX::query);
    // Closing rejects, which makes buildEquipmentQuery return an empty statement.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TDLGsetCX::buildDateRow(QCheckBox* range, CheckedDateEdit* from, CheckedDateEdit* to) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Reparenting puts the controls made in buildForm under the row widget that holds their
    // layout.
    range->setParent(row);
    from->setParent(row);
    to->setParent(row);
    auto* until = new QLabel(QStringLiteral("至"), row);
    layout->addWidget(range);
    layout->addWidget(from, 1);
    layout->addWidget(until);
    layout->addWidget(to, 1);
    // The dates take part only while "自" is ticked.
    for (QWidget* date : {static_cast<QWidget*>(from), static_cast<QWidget*>(to)}) {
        date->setEnabled(false);
        connect(range, &QCheckBox::toggled, date, &QWidget::setEnabled);
    }
    return row;
}

SqlStatement TDLGsetCX::buildEquipmentQuery() {
    // Placed over the parent before exec so the modal dialog opens in position.
    FormPlacement::place(this, FormPlacement::OverParent);
    // Any result other than Accepted, including Escape through reject(), yields a
    // default-constructed statement.
    if (exec() != QDialog::Accepted)
        return {};
    return statement();
}

EquipmentConditions TDLGsetCX::conditions() const {
    EquipmentConditions c;
    c.operatorDept = m_data.session().operatorDept;
    c.code = m_code->text();
    c.name = m_name->text();
    c.jsCode = m_jsCode->text();
    c.type = m_type->text();
    c.spec = m_spec->text();
    c.factory = m_factory->text();
    c.address = m_address->text();
    c.useDept = m_useDept->text();
    c.useStatus = m_useStatus->currentText();
    c.useEmp = m_useEmp->currentText();
    c.operEmp = m_operEmp->currentText();
    c.memo1 = m_memo1->text();
    c.memo2 = m_memo2->text();
    // "正常使用" is tested first, then "停  用"; when neither is checked the use condition is All.
    c.use = m_inUse->isChecked()     ? EquipmentConditions::Use::InUse
            : m_retired->isChecked() ? EquipmentConditions::Use::Retired
                                     : EquipmentConditions::Use::All;
    // Each range carries its ticked flag together with both dates, even when unticked; the flag
    // alone tells the query whether the range counts.
    c.buyDate = range(m_buyRange, m_buyFrom, m_buyTo);
    c.beginDate = range(m_beginRange, m_beginFrom, m_beginTo);
    return c;
}

EquipmentConditions::DateRange TDLGsetCX::range(const QCheckBox* active, const CheckedDateEdit* from,
                                                const CheckedDateEdit* to) {
    // Fields go in the order ticked flag, start date, end date.
    return {active->isChecked(), from->value(), to->value()};
}

SqlStatement TDLGsetCX::statement() const {
    return EquipmentConditionQuery::statement(conditions());
}

void TDLGsetCX::query() {
    // Only accepts; buildEquipmentQuery builds the statement once exec returns.
    accept();
}

void TDLGsetCX::chooseType() {
    chooseInto(m_type, TreeCodeKind(TreeCodeKind::EquipmentType));
}

void TDLGsetCX::chooseDept() {
    chooseInto(m_useDept, TreeCodeKind(TreeCodeKind::Department));
}

// With no chooser the box is left alone, and an empty path from the chooser also leaves the box's
// text as it was.
void TDLGsetCX::chooseInto(QLineEdit* box, TreeCodeKind kind) {
    if (!m_chooseTreePath)
        return;
    const QString path = m_chooseTreePath(kind, box->text());
    if (!path.isEmpty())
        box->setText(path);
}
