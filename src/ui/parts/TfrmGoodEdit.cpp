/*
 * Specializes RecordEditForm for one catalogue part. The constructor creates the boxes, lays them
 * out and binds each to its part column, and the overridden hooks route loading, blank records,
 * checking and saving to one PartStore. Any problem that check or save reports moves focus to the
 * box it concerns. prepareGoodEdit() maps Mode onto the base form's EditMode, and AddFromPicker
 * also marks the form as outside. applySettings() sets the display formats and makes the stock box
 * read-only when editing.
 */
#include "parts/TfrmGoodEdit.h"

#include "app/DataModule.h"
#include "common/ExitQuestion.h"
#include "common/FilledComboBox.h"
#include "common/FormCells.h"
#include "common/FormPlacement.h"
#include "common/NumberEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TfrmGoodEdit::TfrmGoodEdit(DataModule& dataModule, RecordCursor* catalogue, QWidget* parent)
    : RecordEditForm(
          dataModule, catalogue,
          {QStringLiteral("配件资料"), QStringLiteral("配件资料 - 新增"), QStringLiteral("配件资料 - 修改")},
          parent),
      m_store(dataModule.services()) {
    // The fill lambdas use m_store, which the initializer list has built before the body runs.
    m_category = new FilledComboBox(
        [this](QStringList& items) { m_store.fillChoices(PartStore::Choice::Category, items); }, this);
    m_code = new QLineEdit(this);
    m_name = new QLineEdit(this);
    m_spec = new QLineEdit(this);
    m_address = new QLineEdit(this);
    m_unit = new FilledComboBox(
        [this](QStringList& items) { m_store.fillChoices(PartStore::Choice::Unit, items); }, this);
    m_issuePrice = new NumberEdit(4, this);
    m_purchasePrice = new NumberEdit(4, this);
    m_stock = new NumberEdit(4, this);
    m_memo = new QPlainTextEdit(this);
    // Tab moves to the next box instead of typing a tab into the memo.
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedHeight(72);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QList<std::pair<const char16_t*, QWidget*>> fields{
        {u"类    型：", m_category},   {u"编    号：", m_code},          {u"名    称：", m_name},
        {u"规    格：", m_spec},       {u"产    地：", m_address},       {u"单    位：", m_unit},
        {u"预售单价：", m_issuePrice}, {u"进货价格：", m_purchasePrice}, {u"库存数量：", m_stock}};
    // Nine fields, two per row: index i sits at row i / 2, so the ninth (stock, index 8) is alone
    // on row 4 and the memo takes row 5.
    for (int i = 0; i < fields.size(); ++i) {
        const auto& [label, box] = fields.at(i);
        const int row = i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(FormCells::label(QString::fromUtf16(label), box, this), row, column);
        grid->addWidget(box, row, column + 1);
        box->setMinimumWidth(170);
    }
    QLabel* memoLabel = FormCells::label(QStringLiteral("备注信息："), m_memo, this);
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    memoLabel->setContentsMargins(0, 4, 0, 0);
    grid->addWidget(memoLabel, 5, 0);
    // The memo box spans columns 1 to 3, under both box columns.
    grid->addWidget(m_memo, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The category box edits F_type; the other boxes edit the columns their labels name.
    bind(QStringLiteral("F_type"), m_category);
    bind(QStringLiteral("F_code"), m_code);
    bind(QStringLiteral("F_name"), m_name);
    bind(QStringLiteral("F_spec"), m_spec);
    bind(QStringLiteral("F_address"), m_address);
    bind(QStringLiteral("F_unit"), m_unit);
    bind(QStringLiteral("F_price1"), m_issuePrice);
    bind(QStringLiteral("F_price2"), m_purchasePrice);
    bind(QStringLiteral("F_amount"), m_stock);
    bind(QStringLiteral("F_mem"), m_memo);
    finishForm(grid);
    // Continuous adding starts off on each new form.
    continuousBox()->setChecked(false);
    resize(560, 300);
}

void TfrmGoodEdit::showGoodEdit(Mode mode) {
    prepareGoodEdit(mode);
    FormPlacement::place(this, FormPlacement::OverParent);
    exec();
}

void TfrmGoodEdit::prepareGoodEdit(Mode mode) {
    // Add and AddFromPicker both prepare as EditMode::Add; only AddFromPicker sets the outside
    // flag.
    setOutside(mode == Mode::AddFromPicker);
    prepare(mode == Mode::Edit ? EditMode::Edit : EditMode::Add);
}

void TfrmGoodEdit::applySettings() {
    // The base settings run first, then the part's formats and the mode-dependent stock box.
    RecordEditForm::applySettings();
    const Session& session = data().session();
    m_stock->setDisplayFormat(session.formatA());
    m_issuePrice->setDisplayFormat(session.formatC());
    m_purchasePrice->setDisplayFormat(session.formatC());
    // Only receipts and returns change the stock of a part that exists.
    const bool editing = mode() == EditMode::Edit;
    m_stock->setReadOnly(editing);
    m_stock->setFocusPolicy(editing ? Qt::NoFocus : Qt::StrongFocus);
    // The aqua background marks the stock box as read-only while editing.
    m_stock->setStyleSheet(editing ? QStringLiteral("QLineEdit { background: aqua; }") : QString());
}

std::optional<TableRecord> TfrmGoodEdit::loadRecord(qint64 id) {
    return m_store.load(id);
}

// next is ignored: every blank part comes from PartStore::blank().
TableRecord TfrmGoodEdit::blankRecord(bool) const {
    return m_store.blank();
}

bool TfrmGoodEdit::checkRecord(const TableRecord& record) {
    const PartStore::Problem problem = m_store.check(record);
    // On None no box matches, so focus stays where it was.
    focusProblem(problem);
    return problem == PartStore::Problem::None;
}

bool TfrmGoodEdit::saveRecord(TableRecord& record) {
    const PartStore::Problem problem = m_store.save(record);
    // A problem found while saving, e.g. DuplicateCode, also sends focus to the code box.
    focusProblem(problem);
    return problem == PartStore::Problem::None;
}

void TfrmGoodEdit::focusProblem(PartStore::Problem problem) {
    using P = PartStore::Problem;
    // NoCode and DuplicateCode both point at the code box; a problem not listed here moves no
    // focus.
    const QList<std::pair<P, QWidget*>> boxes{
        {P::NoCode, m_code},           {P::DuplicateCode, m_code},          {P::NoName, m_name},
        {P::IssuePrice, m_issuePrice}, {P::PurchasePrice, m_purchasePrice}, {P::NoCategory, m_category},
        {P::NegativeStock, m_stock}};
    for (const auto& [which, box] : boxes) {
        if (which == problem)
            box->setFocus();
    }
}

QWidget* TfrmGoodEdit::firstBox() const {
    // The code box, not the category box that comes first in the grid, is the first box.
    return m_code;
}

void TfrmGoodEdit::escape() {
    // Closes only after ExitQuestion confirms, with the window title passed to it.
    if (ExitQuestion::confirm(data().messages(), windowTitle()))
        cancel();
}
