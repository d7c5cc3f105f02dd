/*
 * Builds the receipt-and-return dialog for one catalogue part and records the movement it
 * describes. The constructor lays out read-only boxes for the part's columns, the receipt/return
 * radio pair, the quantity and memo entry, and the buttons. prepare() then loads the part through
 * PartStore and fills those boxes in shownColumns order, so m_partBoxes and shownColumns must stay
 * index-aligned. showMovement() calls prepare() before exec(). save() hands the part id, kind,
 * quantity and memo to StockMovements and closes only on Outcome::Done. setKind() keeps the
 * quantity label naming the chosen kind.
 */
#include "parts/TDLGgoodJTH.h"

#include "app/DataModule.h"
#include "app/NumberFormat.h"
#include "common/EditDialogKeys.h"
#include "common/ExitQuestion.h"
#include "common/FormCells.h"
#include "common/FormPlacement.h"
#include "common/NumberEdit.h"
#include "parts/PartStore.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The part's columns the dialog shows, with their labels.
struct Shown {
    const char16_t* column;
    const char16_t* label;
};
// Eight entries, laid out two per row in this order; prepare() fills boxes by the same index, and
// the first and last entries become m_code and m_stock.
const Shown shownColumns[] = {{u"F_code", u"配件编号："},   {u"F_name", u"配件名称："},
                              {u"F_spec", u"规    格："},   {u"F_address", u"产    地："},
                              {u"F_unit", u"单    位："},   {u"F_price1", u"预售单价："},
                              {u"F_price2", u"进货价格："}, {u"F_amount", u"库存数量："}};

} // namespace

TDLGgoodJTH::TDLGgoodJTH(DataModule& dataModule, QWidget* parent) : QDialog(parent), m_data(dataModule) {
    setWindowTitle(QStringLiteral("配件进 (退) 货"));
    auto* part = new QGroupBox(QStringLiteral("配件信息 "), this);
    auto* partGrid = new QGridLayout(part);
    partGrid->setHorizontalSpacing(8);
    int i = 0;
    for (const Shown& shown : shownColumns) {
        auto* box = new QLineEdit(part);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        box->setMinimumWidth(150);
        // Entry i goes to row i / 2, with its label in column 0 or 2 and its box in column 1 or 3:
        // index 5 (F_price1) lands on row 2, columns 2 and 3.
        partGrid->addWidget(FormCells::label(QString::fromUtf16(shown.label), box, part), i / 2, (i % 2) * 2);
        partGrid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        m_partBoxes << box;
        ++i;
    }
    // Only the box columns stretch, so the labels keep their width when the dialog grows.
    partGrid->setColumnStretch(1, 1);
    partGrid->setColumnStretch(3, 1);
    // Relies on F_code being the first entry and F_amount the last in shownColumns.
    m_code = m_partBoxes.first();
    m_stock = m_partBoxes.last();

    auto* kindBox = new QGroupBox(this);
    auto* kindLayout = new QHBoxLayout(kindBox);
    m_receipt = new QRadioButton(QStringLiteral("进货"), kindBox);
    m_return = new QRadioButton(QStringLiteral("退货"), kindBox);
    kindLayout->addWidget(m_receipt, 1);
    kindLayout->addWidget(m_return, 1);
    // The group keeps exactly one of the two kinds checked; receipt is the default until prepare()
    // sets it again.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_receipt);
    kinds->addButton(m_return);
    m_receipt->setChecked(true);

    m_quantity = new NumberEdit(4, this);
    m_memo = new QLineEdit(this);
    // Kept as a member so setKind() can rewrite its text for the chosen kind.
    m_quantityLabel = FormCells::label(QStringLiteral("进货数量："), m_quantity, this);
    auto* entry = new QGridLayout;
    entry->setHorizontalSpacing(8);
    entry->addWidget(m_quantityLabel, 0, 0);
    entry->addWidget(m_quantity, 0, 1);
    entry->addWidget(FormCells::label(QStringLiteral("备注信息："), m_memo, this), 1, 0);
    entry->addWidget(m_memo, 1, 1);
    entry->setColumnStretch(1, 1);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok->setMinimumWidth(88);
    m_cancel->setMinimumWidth(88);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(part);
    layout->addWidget(kindBox);
    layout->addLayout(entry);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Only the receipt button is watched: checking return unchecks receipt, which arrives here as
    // false and selects Return.
    connect(m_receipt, &QRadioButton::toggled, this, [this](bool receipt) {
        setKind(receipt ? StockMovements::Kind::Receipt : StockMovements::Kind::Return);
    });
    connect(m_ok, &QPushButton::clicked, this, &TDLGgoodJTH::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The keys EditDialogKeys handles are routed to save() and to escape(), which asks before
    // closing.
    new EditDialogKeys(
        this, [this] { save(); }, [this] { escape(); });
    resize(540, 330);
}

// Shows nothing and returns false when the part cannot be loaded; otherwise true only when save()
// accepted the dialog.
bool TDLGgoodJTH::showMovement(qint64 partId) {
    if (!prepare(partId))
        return false;
    FormPlacement::place(this, FormPlacement::OverParent);
    return exec() == QDialog::Accepted;
}

bool TDLGgoodJTH::prepare(qint64 partId) {
    // A part that cannot be read gives no record, and m_partId keeps its previous value.
    const std::optional<TableRecord> part = PartStore(m_data.services()).load(partId);
    if (!part)
        return false;
    m_partId = partId;
    const Session& session = m_data.session();
    int i = 0;
    for (const Shown& shown : shownColumns) {
        const QString column = QString::fromUtf16(shown.column);
        const QVariant value = part->values.value(column);
        // The stock quantity uses formatA and every other column formatC, matching the quantity
        // box below; text columns ignore the format.
        const QString format = column == QStringLiteral("F_amount") ? session.formatA() : session.formatC();
        // Only double values count as numbers and are right-aligned and formatted; any other type,
        // a null included, is shown as its text and left-aligned.
        const bool number = value.typeId() == QMetaType::Double;
        m_partBoxes.at(i)->setAlignment(number ? Qt::AlignRight : Qt::AlignLeft);
        // i advances only here, after both uses, so box i stays paired with shownColumns[i].
        m_partBoxes.at(i++)->setText(number ? NumberFormat::format(value.toDouble(), format)
                                            : value.toString());
    }
    // Every opening starts as a receipt with quantity 0 and an empty memo, whatever the previous
    // opening left.
    setKind(StockMovements::Kind::Receipt);
    m_quantity->setDisplayFormat(session.formatA());
    m_quantity->setValue(0);
    m_memo->clear();
    m_quantity->setFocus();
    return true;
}

void TDLGgoodJTH::setKind(StockMovements::Kind kind) {
    const bool receipt = kind == StockMovements::Kind::Receipt;
    (receipt ? m_receipt : m_return)->setChecked(true);
    m_quantityLabel->setText((receipt ? QStringLiteral("进货") : QStringLiteral("退货")) +
                             QStringLiteral("数量："));
}

StockMovements::Kind TDLGgoodJTH::kind() const {
    return m_receipt->isChecked() ? StockMovements::Kind::Receipt : StockMovements::Kind::Return;
}

// The dialog checks nothing itself; StockMovements decides on the quantity and writes. Only
// BadQuantity sends focus back to the quantity box, and any other refusal just keeps the dialog
// open.
bool TDLGgoodJTH::save() {
    const StockMovements::Outcome outcome =
        StockMovements(m_data.services()).record(m_partId, kind(), m_quantity->value(), m_memo->text());
    if (outcome != StockMovements::Outcome::Done) {
        if (outcome == StockMovements::Outcome::BadQuantity)
            m_quantity->setFocus();
        return false;
    }
    accept();
    return true;
}

// Escape closes only after ExitQuestion confirms; the window title is passed to that question.
void TDLGgoodJTH::escape() {
    if (ExitQuestion::confirm(m_data.messages(), windowTitle()))
        reject();
}
