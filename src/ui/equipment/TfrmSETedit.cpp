/*
 * Edit form for one equipment record, built on RecordEditForm. The constructor builds the widgets,
 * in the order Enter and Tab follow, and then binds each to its column; loading, blank records,
 * checking and saving go to the EquipmentStore in m_store. Quantity times unit price fills the
 * original value, and original value plus other costs fills the total, but only while isShowing()
 * is false, so values arriving while it is true stay as loaded. applySettings relabels the eleven
 * custom fields from the session and replaces the number formats set in buildForm. Tree pick
 * buttons call the chooser passed to the constructor, and an empty chooser disables them.
 */
#include "equipment/TfrmSETedit.h"

#include "app/DataModule.h"
#include "common/CheckedDateEdit.h"
#include "common/FilledComboBox.h"
#include "common/FormCells.h"
#include "common/NumberEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Put on the four money boxes in buildForm; applySettings later replaces all four with session
// formats.
const QString designedMoneyFormat = QStringLiteral("￥,0.00##;-￥,0.00##");

// Plain date editor with a calendar popup, used for the start-of-use and edit dates instead of the
// checked date edit.
QDateEdit* makeDateEdit(QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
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

    // Column 0 uses grid columns 0 and 1, any other value 3 and 4. An empty label adds no caption,
    // as for the stop checkbox; without a buddy the caption points at the field itself.
    void add(int row, int column, const QString& label, QWidget* field, QWidget* buddy = nullptr) {
        const int base = column == 0 ? 0 : 3;
        if (!label.isEmpty())
            m_grid->addWidget(FormCells::label(label, buddy ? buddy : field, m_host), row, base);
        m_grid->addWidget(field, row, base + 1);
    }
    // The caption is aligned to the top because the field spans columns 1 to 4 and can be several
    // lines high.
    void addWide(int row, const QString& label, QWidget* field) {
        auto* caption = FormCells::label(label, field, m_host);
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

TfrmSETedit::TfrmSETedit(DataModule& dataModule, RecordCursor* list, TreeCodeWindow::Chooser chooseCode,
                         QWidget* parent)
    : RecordEditForm(dataModule, list,
                     {QStringLiteral("设备档案编辑"), QStringLiteral("设备档案 - 新增"),
                      QStringLiteral("设备档案 - 修改")},
                     parent),
      m_store(dataModule.services()), m_chooseCode(std::move(chooseCode)) {
    buildForm();
    bindBoxes();
}

void TfrmSETedit::buildForm() {
    auto* fields = new QWidget(this);
    FieldGrid grid(fields);
    const auto line = [fields] { return new QLineEdit(fields); };
    // Each filler reads m_store when its combo fills, not when the form is built.
    const auto choices = [this](EquipmentStore::Choice choice) {
        return [this, choice](QStringList& items) { m_store.fillChoices(choice, items); };
    };

    // Created row by row, left field before right, which is also the order Enter and Tab follow.
    m_code = line();
    m_name = line();
    grid.add(0, 0, QStringLiteral("设备编号："), m_code);
    grid.add(0, 1, QStringLiteral("设备名称："), m_name);

    m_type = line();
    m_typeButton = FormCells::pickButton(QStringLiteral("选择设备类型"), fields);
    // The text box is the caption's buddy, not the joined container, so the caption's mnemonic
    // focuses the text.
    grid.add(1, 0, QStringLiteral("设备类型："), FormCells::joined(m_type, {m_typeButton}, fields), m_type);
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
    grid.add(5, 1, QStringLiteral("单    价："), FormCells::joined(m_price, {m_unit}, fields, 3, 2), m_price);

    m_originValue = new NumberEdit(2, fields);
    m_otherPrice = new NumberEdit(2, fields);
    grid.add(6, 0, QStringLiteral("设备原值："), m_originValue);
    grid.add(6, 1, QStringLiteral("其他费用："), m_otherPrice);

    m_totalPrice = new NumberEdit(2, fields);
    m_useStatus = new FilledComboBox(choices(EquipmentStore::Choice::UseStatus), fields);
    grid.add(7, 0, QStringLiteral("金额合计："), m_totalPrice);
    grid.add(7, 1, QStringLiteral("设备状态："), m_useStatus);

    m_useDept = line();
    m_deptButton = FormCells::pickButton(QStringLiteral("选择使用部门"), fields);
    grid.add(8, 0, QStringLiteral("使用部门："), FormCells::joined(m_useDept, {m_deptButton}, fields),
             m_useDept);
    m_address = line();
    grid.add(8, 1, QStringLiteral("安装地点："), m_address);

    m_useEmp = new FilledComboBox(choices(EquipmentStore::Choice::UseEmp), fields);
    m_operEmp = new FilledComboBox(choices(EquipmentStore::Choice::OperEmp), fields);
    grid.add(9, 0, QStringLiteral("使用人员："), m_useEmp);
    grid.add(9, 1, QStringLiteral("制单人员："), m_operEmp);

    m_editDate = makeDateEdit(fields);
    // Click focus only, so Tab and Enter pass over the edit date.
    m_editDate->setFocusPolicy(Qt::ClickFocus);
    m_useFlag = new QCheckBox(QStringLiteral("是否停用"), fields);
    grid.add(10, 0, QStringLiteral("编辑日期："), m_editDate);
    grid.add(10, 1, QString(), m_useFlag);

    m_memo1 = new QPlainTextEdit(fields);
    // Tab moves focus on instead of typing a tab character.
    m_memo1->setTabChangesFocus(true);
    // Three text lines high plus 14 pixels for the frame and margins.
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

    auto* content = new QVBoxLayout;
    content->setSpacing(10);
    content->addWidget(fields);
    content->addWidget(m_tabs, 1);
    finishForm(content);

    // Set after finishForm; applySettings overwrites these formats, and for the unit price uses
    // formatB rather than the money format.
    for (NumberEdit* money : {m_originValue, m_otherPrice, m_totalPrice, m_price})
        money->setDisplayFormat(designedMoneyFormat);

    connect(m_typeButton, &QToolButton::clicked, this,
            [this] { chooseInto(m_type, TreeCodeKind(TreeCodeKind::EquipmentType)); });
    connect(m_deptButton, &QToolButton::clicked, this,
            [this] { chooseInto(m_useDept, TreeCodeKind(TreeCodeKind::Department)); });
    // Quantity and unit price feed the original value; the original value and other costs feed the
    // total.
    connect(m_amount, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeOriginValue);
    connect(m_price, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeOriginValue);
    connect(m_originValue, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeTotal);
    connect(m_otherPrice, &NumberEdit::valueChanged, this, &TfrmSETedit::recomputeTotal);
}

QWidget* TfrmSETedit::buildCustomPage() {
    auto* page = new QWidget(m_tabs);
    FieldGrid grid(page);
    grid.layout()->setContentsMargins(12, 12, 12, 12);
    // Runs from 0 to 10 across the three loops, in the order of the texts, the numbers, then the
    // dates, which is the order applySettings gives settings 1 to 11.
    int label = 0;
    for (int i = 0; i < 5; ++i) {
        m_zf[i] = new QLineEdit(page);
        // The single-space caption must stay non-empty: add makes no caption for empty text, and
        // the lookup below expects a label in that cell.
        grid.add(i, 0, QStringLiteral(" "), m_zf[i]);
        m_customLabels[label++] = qobject_cast<QLabel*>(grid.layout()->itemAtPosition(i, 0)->widget());
    }
    for (int i = 0; i < 3; ++i) {
        m_sz[i] = new NumberEdit(4, page);
        grid.add(i, 1, QStringLiteral(" "), m_sz[i]);
        // The number fields sit in the right half, so their captions are found in grid column 3,
        // rows 0 to 2.
        m_customLabels[label++] = qobject_cast<QLabel*>(grid.layout()->itemAtPosition(i, 3)->widget());
    }
    for (int i = 0; i < 3; ++i) {
        m_rq[i] = new CheckedDateEdit(page);
        grid.add(3 + i, 1, QStringLiteral(" "), m_rq[i]);
        // The date fields continue the right half in rows 3 to 5, next to the last text fields on
        // the left.
        m_customLabels[label++] = qobject_cast<QLabel*>(grid.layout()->itemAtPosition(3 + i, 3)->widget());
    }
    // The stretch in row 6 keeps the eleven fields packed at the top of the page.
    grid.layout()->setRowStretch(6, 1);
    return page;
}

void TfrmSETedit::bindBoxes() {
    const std::pair<const char16_t*, QWidget*> boxes[] = {
        {u"F_code", m_code},
        {u"F_name", m_name},
        {u"F_jscode", m_jsCode},
        {u"F_type", m_type},
        {u"F_spec", m_spec},
        {u"F_factory", m_factory},
        {u"F_buildCode", m_buildCode},
        {u"F_buildDate", m_buildDate},
        {u"F_buyDate", m_buyDate},
        {u"F_amount", m_amount},
        {u"F_price", m_price},
        {u"F_unit", m_unit},
        {u"F_OriginValue", m_originValue},
        {u"F_otherPrice", m_otherPrice},
        {u"F_totalprice", m_totalPrice},
        {u"F_beginDate", m_beginDate},
        {u"F_Address", m_address},
        {u"F_useDept", m_useDept},
        {u"F_useStatus", m_useStatus},
        {u"F_memo1", m_memo1},
        {u"F_useEmp", m_useEmp},
        {u"F_OperEmp", m_operEmp},
        {u"F_editDate", m_editDate},
        {u"F_useFlag", m_useFlag},
        {u"F_memo2", m_memo2},
    };
    // Each column name is converted from UTF-16 and bound to its widget.
    for (const auto& [column, box] : boxes)
        bind(QString::fromUtf16(column), box);
    for (int i = 0; i < 5; ++i)
        bind(QStringLiteral("F_ZF%1").arg(i + 1), m_zf[i]);
    for (int i = 0; i < 3; ++i)
        bind(QStringLiteral("F_SZ%1").arg(i + 1), m_sz[i]);
    for (int i = 0; i < 3; ++i)
        bind(QStringLiteral("F_RQ%1").arg(i + 1), m_rq[i]);
}

void TfrmSETedit::applySettings() {
    RecordEditForm::applySettings();
    const Session& session = data().session();
    // i runs 0 to 10 and asks for settings 1 to 11, one caption per custom label, each with a
    // colon added.
    for (int i = 0; i < 11; ++i)
        m_customLabels[i]->setText(session.setting(i + 1) + QStringLiteral("："));
    m_amount->setDisplayFormat(session.formatA());
    m_price->setDisplayFormat(session.formatB());
    for (NumberEdit* money : {m_originValue, m_otherPrice, m_totalPrice})
        money->setDisplayFormat(session.formatC());
    // Each time the settings are applied the first tab, " 派工要求 ", is shown.
    m_tabs->setCurrentIndex(0);
}

std::optional<TableRecord> TfrmSETedit::loadRecord(qint64 id) {
    return m_store.load(id);
}

TableRecord TfrmSETedit::blankRecord(bool next) const {
    // With next set, the new record keeps the type currently in the box; every blank record gets
    // today as its start-of-use and edit dates.
    TableRecord record = EquipmentStore::columns().blank();
    if (next)
        record.set(QStringLiteral("F_type"), m_type->text());
    const QDate today = data().clock().today();
    record.set(QStringLiteral("F_beginDate"), today);
    record.set(QStringLiteral("F_editDate"), today);
    return record;
}

bool TfrmSETedit::checkRecord(const TableRecord& record) {
    // A missing name puts focus on the name box, and a missing or duplicate code on the code box;
    // Failed and any other problem return false without moving focus.
    switch (m_store.check(record)) {
    case EquipmentStore::Problem::None:
        return true;
    case EquipmentStore::Problem::NoName:
        m_name->setFocus();
        return false;
    case EquipmentStore::Problem::NoCode:
    case EquipmentStore::Problem::DuplicateCode:
        m_code->setFocus();
        return false;
    case EquipmentStore::Problem::Failed:
        break;
    }
    return false;
}

bool TfrmSETedit::saveRecord(TableRecord& record) {
    return m_store.save(record);
}

QWidget* TfrmSETedit::firstBox() const {
    return m_code;
}

// With no chooser nothing happens, and an empty path from the chooser leaves the box's text
// unchanged.
void TfrmSETedit::chooseInto(QLineEdit* box, TreeCodeKind kind) {
    if (!m_chooseCode)
        return;
    const QString path = m_chooseCode(kind, box->text());
    if (!path.isEmpty())
        box->setText(path);
}

void TfrmSETedit::recomputeOriginValue() {
    // Skipped while isShowing() is true, so loaded values are not replaced by the product.
    if (!isShowing())
        m_originValue->setValue(m_amount->value() * m_price->value());
}

void TfrmSETedit::recomputeTotal() {
    // Skipped while isShowing() is true, the same as the original value above.
    if (!isShowing())
        m_totalPrice->setValue(m_originValue->value() + m_otherPrice->value());
}
