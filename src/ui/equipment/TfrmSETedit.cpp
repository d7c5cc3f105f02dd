#include "equipment/TfrmSETedit.h"

#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/EditDialogKeys.h"
#include "common/FilledComboBox.h"
#include "common/FormPlacement.h"
#include "common/ImeName.h"
#include "common/NumberEdit.h"
#include "common/RecordNavigator.h"
#include "db/RecordCursor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString designedMoneyFormat = QStringLiteral("￥,0.00##;-￥,0.00##");

QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

QDateEdit* makeDateEdit(QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QToolButton* makePickButton(QWidget* parent, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("…"));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A box with a button at its right end, as one cell of the grid.
QWidget* joined(QWidget* box, QWidget* beside, QWidget* parent, int boxStretch = 1, int besideStretch = 0) {
    auto* cell = new QWidget(parent);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    box->setParent(cell);
    beside->setParent(cell);
    layout->addWidget(box, boxStretch);
    layout->addWidget(beside, besideStretch);
    return cell;
}

QString trimmedText(const QLineEdit* box) {
    return box->text().trimmed();
}

// Lays out label / field pairs in two columns.
class FieldGrid {
public:
    explicit FieldGrid(QWidget* host) : m_host(host), m_grid(new QGridLayout(host)) {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(6);
        m_grid->setVerticalSpacing(6);
        m_grid->setColumnMinimumWidth(2, 18);
        m_grid->setColumnStretch(1, 1);
        m_grid->setColumnStretch(4, 1);
    }

    void add(int row, int column, const QString& label, QWidget* field, QWidget* buddy = nullptr) {
        const int base = column == 0 ? 0 : 3;
        if (!label.isEmpty())
            m_grid->addWidget(fieldLabel(label, buddy ? buddy : field, m_host), row, base);
        m_grid->addWidget(field, row, base + 1);
    }
    void addWide(int row, const QString& label, QWidget* field) {
        auto* caption = fieldLabel(label, field, m_host);
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_grid->addWidget(caption, row, 0);
        m_grid->addWidget(field, row, 1, 1, 4);
    }
    QGridLayout* layout() const { return m_grid; }

private:
    QWidget* m_host;
    QGridLayout* m_grid;
};

} // namespace

TfrmSETedit::TfrmSETedit(DataModule& dataModule, RecordCursor* list, TreeChooser chooseCode, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_store(dataModule.services()), m_list(list),
      m_chooseCode(std::move(chooseCode)) {
    setWindowTitle(QStringLiteral("设备档案编辑"));
    buildForm();
    new EditDialogKeys(
        this, [this] { save(); }, [this] { cancel(); });
}

void TfrmSETedit::buildForm() {
    auto* fields = new QWidget(this);
    FieldGrid grid(fields);
    const auto line = [fields] { return new QLineEdit(fields); };
    const auto choices = [this](EquipmentStore::Choice choice) {
        return [this, choice](QStringList& items) { m_store.fillChoices(choice, items); };
    };

    // Created row by row, left field before right, which is also the order Enter and Tab follow.
    m_code = line();
    m_name = line();
    grid.add(0, 0, QStringLiteral("设备编号："), m_code);
    grid.add(0, 1, QStringLiteral("设备名称："), m_name);

    m_type = line();
    m_typeButton = makePickButton(fields, QStringLiteral("选择设备类型"));
    grid.add(1, 0, QStringLiteral("设备类型："), joined(m_type, m_typeButton, fields), m_type);
    m_jsCode = line();
    grid.add(1, 1, QStringLiteral("主机编号："), m_jsCode);

    m_spec = line();
    m_factory = line();
    grid.add(2, 0, QStringLiteral("设备规格："), m_spec);
    grid.add(2, 1, QStringLiteral("制造厂家："), m_factory);

    m_buildCode = line();
    m_buildDate = new CheckedDateEdit(fields);
    grid.add(3, 0, QStringLiteral("出厂编号："), m_buildCode);
    grid.add(3, 1, QStringLiteral("出厂日期："), m_buildDate);

    m_buyDate = new CheckedDateEdit(fields);
    m_beginDate = makeDateEdit(fields);
    grid.add(4, 0, QStringLiteral("购置日期："), m_buyDate);
    grid.add(4, 1, QStringLiteral("启用日期："), m_beginDate);

    m_amount = new NumberEdit(4, fields);
    grid.add(5, 0, QStringLiteral("数    量："), m_amount);
    m_price = new NumberEdit(4, fields);
    m_unit = new FilledComboBox(choices(EquipmentStore::Choice::Unit), fields);
    m_unit->lineEdit()->setPlaceholderText(QStringLiteral("单位"));
    m_unit->setToolTip(QStringLiteral("单位"));
    grid.add(5, 1, QStringLiteral("单    价："), joined(m_price, m_unit, fields, 3, 2), m_price);

    m_originValue = new NumberEdit(2, fields);
    m_otherPrice = new NumberEdit(2, fields);
    grid.add(6, 0, QStringLiteral("设备原值："), m_originValue);
    grid.add(6, 1, QStringLiteral("其他费用："), m_otherPrice);

    m_totalPrice = new NumberEdit(2, fields);
    m_useStatus = new FilledComboBox(choices(EquipmentStore::Choice::UseStatus), fields);
    grid.add(7, 0, QStringLiteral("金额合计："), m_totalPrice);
    grid.add(7, 1, QStringLiteral("设备状态："), m_useStatus);

    m_useDept = line();
    m_deptButton = makePickButton(fields, QStringLiteral("选择使用部门"));
    grid.add(8, 0, QStringLiteral("使用部门："), joined(m_useDept, m_deptButton, fields), m_useDept);
    m_address = line();
    grid.add(8, 1, QStringLiteral("安装地点："), m_address);

    m_useEmp = new FilledComboBox(choices(EquipmentStore::Choice::UseEmp), fields);
    m_operEmp = new FilledComboBox(choices(EquipmentStore::Choice::OperEmp), fields);
    grid.add(9, 0, QStringLiteral("使用人员："), m_useEmp);
    grid.add(9, 1, QStringLiteral("制单人员："), m_operEmp);

    m_editDate = makeDateEdit(fields);
    m_editDate->setFocusPolicy(Qt::ClickFocus);
    m_useFlag = new QCheckBox(QStringLiteral("是否停用"), fields);
    grid.add(10, 0, QStringLiteral("编辑日期："), m_editDate);
    grid.add(10, 1, QString(), m_useFlag);

    m_memo1 = new QPlainTextEdit(fields);
    m_memo1->setTabChangesFocus(true);
    m_memo1->setFixedHeight(m_memo1->fontMetrics().lineSpacing() * 3 + 14);
    grid.addWide(11, QStringLiteral("验收使用情况："), m_memo1);

    for (QWidget* w : {static_cast<QWidget*>(m_code), static_cast<QWidget*>(m_name),
                       static_cast<QWidget*>(m_factory), static_cast<QWidget*>(m_address)})
        w->setMinimumWidth(210);

    m_tabs = new QTabWidget(this);
    m_memo2 = new QPlainTextEdit(m_tabs);
    m_memo2->setTabChangesFocus(true);
    m_tabs->addTab(m_memo2, QStringLiteral(" 派工要求 "));
    m_tabs->addTab(buildCustomPage(), QStringLiteral("自定义项目"));

    m_continuous = new QCheckBox(QStringLiteral("连续新增"), this);
    m_continuous->setChecked(true);
    m_navigator = new RecordNavigator(this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok->setMinimumWidth(88);
    m_cancel->setMinimumWidth(88);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_continuous);
    buttons->addSpacing(12);
    buttons->addWidget(m_navigator);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(fields);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    for (NumberEdit* money : {m_originValue, m_otherPrice, m_totalPrice, m_price})
        money->setDisplayFormat(designedMoneyFormat);

    connect(m_typeButton, &QToolButton::clicked, this, [this] { chooseInto(m_type, 2); });
    connect(m_deptButton, &QToolButton::clicked, this, [this] { chooseInto(m_useDept, 4); });
    connect(m_amount, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeOriginValue);
    connect(m_price, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeOriginValue);
    connect(m_originValue, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeTotal);
    connect(m_otherPrice, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeTotal);
    connect(m_navigator, &RecordNavigator::firstRequested, this, &TfrmSETedit::first);
    connect(m_navigator, &RecordNavigator::priorRequested, this, &TfrmSETedit::prior);
    connect(m_navigator, &RecordNavigator::nextRequested, this, &TfrmSETedit::next);
    connect(m_navigator, &RecordNavigator::lastRequested, this, &TfrmSETedit::last);
    connect(m_ok, &QPushButton::clicked, this, &TfrmSETedit::save);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmSETedit::cancel);
}

QWidget* TfrmSETedit::buildCustomPage() {
    auto* page = new QWidget(m_tabs);
    FieldGrid grid(page);
    grid.layout()->setContentsMargins(12, 12, 12, 12);
    int label = 0;
    for (int i = 0; i < 5; ++i) {
        m_zf[i] = new QLineEdit(page);
        grid.add(i, 0, QStringLiteral(" "), m_zf[i]);
        m_customLabels[label++] = qobject_cast<QLabel*>(grid.layout()->itemAtPosition(i, 0)->widget());
    }
    for (int i = 0; i < 3; ++i) {
        m_sz[i] = new NumberEdit(4, page);
        grid.add(i, 1, QStringLiteral(" "), m_sz[i]);
        m_customLabels[label++] = qobject_cast<QLabel*>(grid.layout()->itemAtPosition(i, 3)->widget());
    }
    for (int i = 0; i < 3; ++i) {
        m_rq[i] = new CheckedDateEdit(page);
        grid.add(3 + i, 1, QStringLiteral(" "), m_rq[i]);
        m_customLabels[label++] = qobject_cast<QLabel*>(grid.layout()->itemAtPosition(3 + i, 3)->widget());
    }
    grid.layout()->setRowStretch(6, 1);
    return page;
}

void TfrmSETedit::setOutside(bool outside) {
    m_outside = outside;
    if (outside) {
        m_continuous->hide();
        m_navigator->hide();
        m_record = {};
        clearBoxes(false);
    }
}

void TfrmSETedit::showEdit(int mode) {
    prepare(mode);
    FormPlacement::place(this, FormPlacement::OverParent);
    exec();
}

void TfrmSETedit::prepare(int mode) {
    m_mode = mode;
    setWindowTitle(mode == Edit ? QStringLiteral("设备档案 - 修改") : QStringLiteral("设备档案 - 新增"));
    applySettings();
    if (mode == New || !m_list || m_list->currentRow() < 0) {
        m_record = {};
        clearBoxes(false);
    } else {
        loadCurrentRow();
        if (mode == Copy) {
            m_record.id = 0;
            m_record.mainId = 0;
        }
    }
    m_continuous->setVisible(mode != Edit && !m_outside);
    m_navigator->setVisible(mode == Edit && !m_outside && m_list);
    updateNavigator();
    m_tabs->setCurrentIndex(0);
    m_code->setFocus();
}

void TfrmSETedit::applySettings() {
    const Session& session = m_data.session();
    ImeName::apply(this, session.imeName);
    for (int i = 0; i < 11; ++i)
        m_customLabels[i]->setText(session.setting(i + 1) + QStringLiteral("："));
    m_amount->setDisplayFormat(session.formatA());
    m_price->setDisplayFormat(session.formatB());
    for (NumberEdit* money : {m_originValue, m_otherPrice, m_totalPrice})
        money->setDisplayFormat(session.formatC());
}

void TfrmSETedit::loadCurrentRow() {
    const qint64 id = m_list->idAt(m_list->currentRow());
    if (const std::optional<EquipmentRecord> record = m_store.load(id)) {
        m_record = *record;
        showRecord(m_record);
        return;
    }
    // An item that could not be read is still the one being edited: saving it fails rather than
    // adding a new item.
    m_record = {};
    m_record.id = m_mode == Edit ? id : 0;
    clearBoxes(false);
}

void TfrmSETedit::showRecord(const EquipmentRecord& r) {
    const QDate today = m_data.clock().today();
    m_showing = true;
    m_code->setText(r.code);
    m_name->setText(r.name);
    m_jsCode->setText(r.jsCode);
    m_type->setText(r.type);
    m_spec->setText(r.spec);
    m_factory->setText(r.factory);
    m_buildCode->setText(r.buildCode);
    m_buildDate->setValue(r.buildDate, today);
    m_buyDate->setValue(r.buyDate, today);
    m_amount->setValue(r.amount);
    m_price->setValue(r.price);
    m_unit->setEditText(r.unit);
    m_originValue->setValue(r.originValue);
    m_otherPrice->setValue(r.otherPrice);
    m_totalPrice->setValue(r.totalPrice);
    m_beginDate->setDate(r.beginDate.isValid() ? r.beginDate : today);
    m_address->setText(r.address);
    m_useDept->setText(r.useDept);
    m_useStatus->setEditText(r.useStatus);
    m_memo1->setPlainText(r.memo1);
    m_useEmp->setEditText(r.useEmp);
    m_operEmp->setEditText(r.operEmp);
    m_editDate->setDate(r.editDate.isValid() ? r.editDate : today);
    m_useFlag->setChecked(r.useFlag);
    m_memo2->setPlainText(r.memo2);
    for (int i = 0; i < 5; ++i)
        m_zf[i]->setText(r.zf[i]);
    for (int i = 0; i < 3; ++i)
        m_sz[i]->setValue(r.sz[i]);
    for (int i = 0; i < 3; ++i)
        m_rq[i]->setValue(r.rq[i], today);
    m_showing = false;
}

void TfrmSETedit::clearBoxes(bool keepType) {
    EquipmentRecord empty;
    if (keepType)
        empty.type = m_type->text();
    empty.beginDate = m_data.clock().today();
    empty.editDate = empty.beginDate;
    showRecord(empty);
}

EquipmentRecord TfrmSETedit::boxesRecord() const {
    EquipmentRecord r;
    r.id = m_record.id;
    r.mainId = m_record.mainId;
    r.code = trimmedText(m_code);
    r.name = trimmedText(m_name);
    r.jsCode = trimmedText(m_jsCode);
    r.type = trimmedText(m_type);
    r.spec = trimmedText(m_spec);
    r.factory = trimmedText(m_factory);
    r.buildCode = trimmedText(m_buildCode);
    r.buildDate = m_buildDate->value();
    r.buyDate = m_buyDate->value();
    r.amount = m_amount->value();
    r.price = m_price->value();
    r.unit = m_unit->currentText().trimmed();
    r.originValue = m_originValue->value();
    r.otherPrice = m_otherPrice->value();
    r.totalPrice = m_totalPrice->value();
    r.beginDate = m_beginDate->date();
    r.address = trimmedText(m_address);
    r.useDept = trimmedText(m_useDept);
    r.useStatus = m_useStatus->currentText().trimmed();
    r.memo1 = m_memo1->toPlainText().trimmed();
    r.useEmp = m_useEmp->currentText().trimmed();
    r.operEmp = m_operEmp->currentText().trimmed();
    r.memo2 = m_memo2->toPlainText().trimmed();
    r.editDate = m_editDate->date();
    r.useFlag = m_useFlag->isChecked();
    // The custom text fields are kept exactly as typed.
    for (int i = 0; i < 5; ++i)
        r.zf[i] = m_zf[i]->text();
    for (int i = 0; i < 3; ++i)
        r.sz[i] = m_sz[i]->value();
    for (int i = 0; i < 3; ++i)
        r.rq[i] = m_rq[i]->value();
    return r;
}

bool TfrmSETedit::save() {
    EquipmentRecord record = boxesRecord();
    switch (m_store.check(record)) {
    case EquipmentStore::Problem::None:
        break;
    case EquipmentStore::Problem::NoName:
        m_name->setFocus();
        return false;
    case EquipmentStore::Problem::NoCode:
    case EquipmentStore::Problem::DuplicateCode:
        m_code->setFocus();
        return false;
    case EquipmentStore::Problem::Failed:
        return false;
    }
    if (!m_store.save(record))
        return false;
    m_record = record;
    if (!m_outside && m_list)
        m_list->reloadAndLocate(record.id);
    if (m_outside || m_mode == Edit || !m_continuous->isChecked()) {
        accept();
        return true;
    }
    m_mode = New;
    m_record = {};
    clearBoxes(true);
    setWindowTitle(QStringLiteral("设备档案 - 新增"));
    m_code->setFocus();
    return true;
}

void TfrmSETedit::cancel() {
    reject();
}

void TfrmSETedit::first() {
    moveTo(0);
}

void TfrmSETedit::prior() {
    if (m_list)
        moveTo(m_list->currentRow() - 1);
}

void TfrmSETedit::next() {
    if (m_list)
        moveTo(m_list->currentRow() + 1);
}

void TfrmSETedit::last() {
    if (m_list)
        moveTo(m_list->count() - 1);
}

void TfrmSETedit::moveTo(int row) {
    if (m_mode != Edit || m_outside || !m_list || m_list->count() == 0)
        return;
    row = std::clamp(row, 0, m_list->count() - 1);
    if (row == m_list->currentRow())
        return;
    m_list->moveTo(row);
    loadCurrentRow();
    updateNavigator();
}

void TfrmSETedit::updateNavigator() {
    if (m_list)
        m_navigator->setPosition(m_list->currentRow(), m_list->count());
}

void TfrmSETedit::chooseInto(QLineEdit* box, int treeMode) {
    if (!m_chooseCode)
        return;
    const QString path = m_chooseCode(treeMode, box->text());
    if (!path.isEmpty())
        box->setText(path);
}

void TfrmSETedit::recomputeOriginValue() {
    if (!m_showing)
        m_originValue->setValue(m_amount->value() * m_price->value());
}

void TfrmSETedit::recomputeTotal() {
    if (!m_showing)
        m_totalPrice->setValue(m_originValue->value() + m_otherPrice->value());
}
