/*
 * Runs the parts picker over a PartListBrowser in one of two modes chosen by start(). With no
 * target, confirming closes the picker and ChooseGood() returns the current code. With a
 * PartsListTarget, each confirm appends the current part and the picker stays open. In adding
 * mode, m_picked gathers the codes added in this opening and goes into every filter as
 * excludedCodes, so added parts drop out of the list. query() builds the filter from the category
 * box and search text; addPart() opens the part edit form and moves the list to the new part.
 */
#include "parts/TDlgGoodXz.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/RightCode.h"
#include "common/DataGrid.h"
#include "common/FilledComboBox.h"
#include "common/FormPlacement.h"
#include "common/TFrmDispFieldXZ.h"
#include "details/CatalogPart.h"
#include "parts/PartListBrowser.h"
#include "parts/PartStore.h"
#include "parts/PartsListTarget.h"
#include "parts/TfrmGoodEdit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The layout key dlggoodxz keeps this grid's stored columns apart from the catalogue window's
// goodsetlist layout.
TDlgGoodXz::TDlgGoodXz(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule),
      m_browser(new PartListBrowser(dataModule, QStringLiteral("dlggoodxz"), this)),
      m_category(new FilledComboBox(
          [this](QStringList& items) {
              // The category drop-down takes its items from PartStore's category choices whenever
              // FilledComboBox asks for them.
              PartStore(m_data.services()).fillChoices(PartStore::Choice::Category, items);
          },
          this)),
      m_search(new QLineEdit(this)), m_queryButton(new QPushButton(QStringLiteral("查询"), this)),
      m_addButton(new QPushButton(QStringLiteral("新增配件"), this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_close(new QPushButton(QStringLiteral("关闭"), this)) {
    setWindowTitle(QStringLiteral("设备配件选择"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* filters = new QHBoxLayout;
    auto* categoryLabel = new QLabel(QStringLiteral("按类别过滤："), this);
    categoryLabel->setBuddy(m_category);
    m_category->setMinimumWidth(140);
    auto* searchLabel = new QLabel(QStringLiteral("请输入配件的编号、名称或产地："), this);
    searchLabel->setBuddy(m_search);
    m_search->setMinimumWidth(180);
    filters->addWidget(categoryLabel);
    filters->addWidget(m_category);
    filters->addSpacing(12);
    filters->addWidget(searchLabel);
    filters->addWidget(m_search, 1);
    filters->addWidget(m_queryButton);
    filters->addSpacing(12);
    filters->addWidget(m_addButton);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    resize(860, 520);

    // With auto-default off, a focused button does not act on Enter, so Enter reaches
    // keyPressEvent and lists instead.
    for (QPushButton* button : {m_queryButton, m_addButton, m_ok, m_close})
        button->setAutoDefault(false);
    connect(m_queryButton, &QPushButton::clicked, this, &TDlgGoodXz::query);
    connect(m_addButton, &QPushButton::clicked, this, &TDlgGoodXz::addPart);
    connect(m_ok, &QPushButton::clicked, this, &TDlgGoodXz::confirm);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // A double click does the same as 确定, in either mode.
    connect(m_browser, &PartListBrowser::rowDoubleClicked, this, &TDlgGoodXz::confirm);

    auto* chooseFieldsAction = new QAction(QStringLiteral("显示字段列表"), this);
    auto* saveLayoutAction = new QAction(QStringLiteral("保存当前设置"), this);
    connect(chooseFieldsAction, &QAction::triggered, this, &TDlgGoodXz::chooseFields);
    connect(saveLayoutAction, &QAction::triggered, this, &TDlgGoodXz::saveGridLayout);
    // The grid shows its own actions as its right-click menu.
    m_browser->grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_browser->grid()->addActions({chooseFieldsAction, saveLayoutAction});

    // Only an operator holding the parts right adds to the catalogue.
    m_mayAdd = m_data.session().isSuperUser() ||
               m_data.services().hasRight(QString::number(static_cast<int>(RightCode::Parts)));
    m_addButton->setVisible(m_mayAdd);
}

// The code passed in is only the fallback: closing with 关闭, or accepting on an empty list
// (currentCode() is then empty), gives it back unchanged, e.g. A01 stays A01.
QString TDlgGoodXz::ChooseGood(const QString& code) {
    start(nullptr);
    FormPlacement::place(this, FormPlacement::OverParent);
    if (exec() != QDialog::Accepted)
        return code;
    const QString chosen = currentCode();
    return chosen.isEmpty() ? code : chosen;
}

// ChooseGood() returns the passed code both when nothing was chosen and as a fallback, so result()
// decides here: a rejected picker gives empty text even when a code was passed.
QString TDlgGoodXz::choosePart(DataModule& dataModule, const QString& code, QWidget* parent) {
    TDlgGoodXz picker(dataModule, parent);
    const QString chosen = picker.ChooseGood(code);
    return picker.result() == QDialog::Accepted ? chosen : QString();
}

// exec() returns when the picker is closed; the parts were appended to the target along the way.
void TDlgGoodXz::PickGoods(PartsListTarget& target) {
    start(&target);
    FormPlacement::place(this, FormPlacement::OverParent);
    exec();
}

// m_picked is cleared before query(), so a reopened picker offers every part again; the layout
// loads before the first list.
void TDlgGoodXz::start(PartsListTarget* target) {
    m_target = target;
    m_picked.clear();
    m_browser->loadLayout();
    query();
}

// In choosing mode excludedCodes is empty, since m_picked is cleared in start() and grows only in
// pickCurrent().
void TDlgGoodXz::query() {
    PartListQuery::Filter filter;
    filter.category = m_category->currentText();
    filter.text = m_search->text();
    filter.excludedCodes = m_picked;
    m_browser->setFilter(filter);
}

// An empty list gives an empty record, so the value and the returned code are empty.
QString TDlgGoodXz::currentCode() const {
    return m_browser->currentRecord().value(QStringLiteral("F_code")).toString();
}

// A missing F_price1 converts to 0; the text fields become empty strings.
CatalogPart TDlgGoodXz::currentPart() const {
    const QVariantMap row = m_browser->currentRecord();
    const auto text = [&row](const char* column) {
        return row.value(QString::fromLatin1(column)).toString();
    };
    return CatalogPart{text("F_code"),
                       text("F_name"),
                       text("F_type"),
                       text("F_spec"),
                       text("F_unit"),
                       text("F_address"),
                       row.value(QStringLiteral("F_price1")).toDouble()};
}

// The mode is decided only by whether start() got a target.
void TDlgGoodXz::confirm() {
    if (m_target)
        pickCurrent();
    else
        accept();
}

// Without a target nothing is appended, so choosing mode never reaches the target.
bool TDlgGoodXz::pickCurrent() {
    if (!m_target || m_browser->count() == 0)
        return false;
    const CatalogPart part = currentPart();
    // A double click that comes before the list has left the part out again adds nothing.
    if (part.code.isEmpty() || m_picked.contains(part.code, Qt::CaseInsensitive))
        return false;
    // When the target refuses the part, nothing is remembered, so the part stays listed and can be
    // tried again.
    if (!m_target->appendPart(part))
        return false;
    m_picked << part.code;
    // The list keeps the filter it was read with; the part just added leaves it.
    PartListQuery::Filter filter = m_browser->filter();
    filter.excludedCodes = m_picked;
    // setFilter lists again a moment later, so until then the added part is still on screen; the
    // contains check above stops it being added twice.
    m_browser->setFilter(filter);
    return true;
}

void TDlgGoodXz::addPart() {
    // The button is hidden without the right, and this check also stops any other call from
    // adding.
    if (!m_mayAdd)
        return;
    // No cursor is passed, so the form repositions no list itself; a positive targetKey() means a
    // part was saved, and the browser lists again and lands on it.
    TfrmGoodEdit form(m_data, nullptr, this);
    form.showGoodEdit(TfrmGoodEdit::Mode::AddFromPicker);
    if (form.targetKey() > 0)
        m_browser->reloadAndLocate(form.targetKey());
}

void TDlgGoodXz::chooseFields() {
    TFrmDispFieldXZ::ChooseGridFields(*m_browser->grid());
}

void TDlgGoodXz::saveGridLayout() {
    if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        m_browser->saveLayout();
}

void TDlgGoodXz::keyPressEvent(QKeyEvent* event) {
    // Enter in the search box lists, as "查询" does; it never closes the picker.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        query();
        return;
    }
    // Other keys keep QDialog's handling, so Escape still rejects the picker.
    QDialog::keyPressEvent(event);
}
