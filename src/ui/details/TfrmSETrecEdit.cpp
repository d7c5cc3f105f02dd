/*
 * Edits one accessory row. The constructor places the code, name, spec, unit, origin, price,
 * quantity, amount and memo boxes on the detail grid and binds each to a column. A change in price
 * or quantity recomputes the amount as their product. An optional part picker fills the boxes from
 * a catalog part found by its code. applySettings gives the three number boxes the session's
 * display formats.
 */
#include "details/TfrmSETrecEdit.h"

#include "app/DataModule.h"
#include "common/FilledComboBox.h"
#include "common/FormCells.h"
#include "common/NumberEdit.h"
#include "details/CatalogPartLookup.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TfrmSETrecEdit::TfrmSETrecEdit(DataModule& dataModule, RecordCursor* list, qint64 mainId,
                               const QString& summary, QWidget* parent)
    : DetailEditForm(dataModule, list, mainId, summary, DetailKind::accessories(),
                     {QStringLiteral("配件信息编辑"), QStringLiteral("设备附件 - 新增"),
                      QStringLiteral("设备附件 - 修改")},
                     parent) {
    QWidget* area = fieldArea();
    m_code = new QLineEdit(area);
    m_partButton = FormCells::pickButton(QStringLiteral("选择配件"), area);
    // The pick button stays hidden until setPartPicker receives a non-empty picker.
    m_partButton->hide();
    addField(0, 0, QStringLiteral("配件编号："), FormCells::joined(m_code, {m_partButton}, area), m_code);

    m_name = new QLineEdit(area);
    addField(0, 1, QStringLiteral("配件名称："), m_name);
    m_spec = new QLineEdit(area);
    addField(1, 0, QStringLiteral("型号规格："), m_spec);
    m_unit = new FilledComboBox(
        [this](QStringList& items) { store().fillChoices(QStringLiteral("unit"), items); }, area);
    addField(1, 1, QStringLiteral("计量单位："), m_unit);
    m_address = new QLineEdit(area);
    addField(2, 0, QStringLiteral("产    地："), m_address);
    m_price = new NumberEdit(4, area);
    addField(2, 1, QStringLiteral("单    价："), m_price);
    m_amount = new NumberEdit(4, area);
    addField(3, 0, QStringLiteral("数    量："), m_amount);
    m_totalPrice = new NumberEdit(2, area);
    addField(3, 1, QStringLiteral("应收金额："), m_totalPrice);
    m_memo = new QPlainTextEdit(area);
    m_memo->setTabChangesFocus(true);
    addField(4, 0, QStringLiteral("备    注："), m_memo, nullptr, 4);
    fieldGrid()->setRowStretch(4, 1);
    // The static_cast gives the initializer list a single element type, QWidget*.
    for (QWidget* box : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_spec)})
        box->setMinimumWidth(180);

    connect(m_partButton, &QToolButton::clicked, this, &TfrmSETrecEdit::pickPart);
    // Both connects go to recomputeTotal, so a change in either factor redoes the product.
    connect(m_price, &NumberEdit::valueChanged, this, &TfrmSETrecEdit::recomputeTotal);
    connect(m_amount, &NumberEdit::valueChanged, this, &TfrmSETrecEdit::recomputeTotal);
    bind(QStringLiteral("F_code"), m_code);
    bind(QStringLiteral("F_name"), m_name);
    bind(QStringLiteral("F_spec"), m_spec);
    bind(QStringLiteral("F_unit"), m_unit);
    bind(QStringLiteral("F_address"), m_address);
    bind(QStringLiteral("F_price"), m_price);
    bind(QStringLiteral("F_amount"), m_amount);
    bind(QStringLiteral("F_totalprice"), m_totalPrice);
    bind(QStringLiteral("F_memo1"), m_memo);
    finishDetailForm();
    resize(760, 330);
}

void TfrmSETrecEdit::setPartPicker(PartPicker picker) {
    m_pickPart = std::move(picker);
    // An empty std::function hides the button again, so the button is shown exactly when pickPart
    // has something to call.
    m_partButton->setVisible(bool(m_pickPart));
}

void TfrmSETrecEdit::pickPart() {
    if (!m_pickPart)
        return;
    // The picker receives the code typed so far and answers with a code. A blank answer, including
    // one of spaces only, leaves the form unchanged.
    const QString code = m_pickPart(m_code->text());
    if (code.trimmed().isEmpty())
        return;
    const std::optional<CatalogPart> part = CatalogPartLookup(data().services()).find(code);
    // A code the catalog does not know also changes nothing.
    if (!part)
        return;
    // Only the six catalog fields are copied; quantity, amount and memo keep what they hold.
    m_code->setText(part->code);
    m_name->setText(part->name);
    m_spec->setText(part->spec);
    m_unit->setEditText(part->unit);
    m_address->setText(part->address);
    m_price->setValue(part->price);
}

void TfrmSETrecEdit::applySettings() {
    // The base class's settings are applied first, then the three display formats.
    DetailEditForm::applySettings();
    // As the accessories list shows them: quantities in format A, the amount in B, the price in C.
    const Session& session = data().session();
    m_amount->setDisplayFormat(session.formatA());
    m_totalPrice->setDisplayFormat(session.formatB());
    m_price->setDisplayFormat(session.formatC());
}

QWidget* TfrmSETrecEdit::firstBox() const {
    return m_code;
}

void TfrmSETrecEdit::recomputeTotal() {
    // No product is written while isShowing() reports true. Otherwise, for example, quantity 3 and
    // price 2.5 put 7.5 in the amount box.
    if (!isShowing())
        m_totalPrice->setValue(m_amount->value() * m_price->value());
}
