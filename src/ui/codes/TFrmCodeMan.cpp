/*
 * Edits the code lists of CodeListKinds in a modal window, one list per tab, with a one-column
 * grid of values over a store that holds the rows. The window is either browsing or editing.
 * setEditing() switches the commands, the grid's read-only state and the tabs together. Switching
 * lists and closing both go through settlePending(), which commits the open cell editor and then
 * saves or discards the store's pending edits. The status bar shows the record count, kept current
 * from the store's row signals.
 */
#include "codes/TFrmCodeMan.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/Product.h"
#include "codes/CodeListKinds.h"
#include "common/DataGrid.h"
#include "common/FormPlacement.h"
#include "common/GridPrinter.h"
#include "common/TFrmDispFieldXZ.h"
#include "grid/RecordSetModel.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString valueField = QStringLiteral("F_name");

// One column bound to F_name; its caption is set for each tab in selectKind().
GridColumns valueColumns() {
    GridColumn column;
    column.field = valueField;
    column.width = 320;
    return {column};
}

} // namespace

TFrmCodeMan::TFrmCodeMan(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_store(dataModule.services()),
      m_model(new RecordSetModel(m_store.rows(), this)), m_tabs(new QTabBar(this)),
      m_grid(new DataGrid(this)), m_chooseFields(new QAction(QStringLiteral("显示字段选择"), this)) {
    setWindowTitle(QStringLiteral("选项设置..."));

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    toolBar->addAction(makeCommand(Add, QStringLiteral("新增"), icon(QStyle::SP_FileIcon),
                                   QKeySequence(Qt::CTRL | Qt::Key_A), [this] { add(); }));
    toolBar->addAction(makeCommand(Edit, QStringLiteral("修改"), icon(QStyle::SP_FileDialogDetailedView),
                                   QKeySequence(Qt::CTRL | Qt::Key_E), [this] { edit(); }));
    toolBar->addAction(makeCommand(Remove, QStringLiteral("删除"), icon(QStyle::SP_TrashIcon),
                                   QKeySequence(Qt::Key_Delete), [this] { remove(); }));
    toolBar->addSeparator();
    toolBar->addAction(makeCommand(Save, QStringLiteral("保存"), icon(QStyle::SP_DialogSaveButton),
                                   QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); }));
    toolBar->addAction(makeCommand(Cancel, QStringLiteral("取消"), icon(QStyle::SP_DialogCancelButton), {},
                                   [this] { cancel(); }));
    toolBar->addSeparator();
    toolBar->addAction(makeCommand(
        Print, QStringLiteral("打印"),
        QIcon::fromTheme(QStringLiteral("document-print"), icon(QStyle::SP_FileDialogContentsView)), {},
        [this] { print(); }));
    toolBar->addAction(makeCommand(Refresh, QStringLiteral("刷新"), icon(QStyle::SP_BrowserReload), {},
                                   [this] { refresh(); }));
    toolBar->addSeparator();
    toolBar->addAction(makeCommand(Exit, QStringLiteral("退出"), icon(QStyle::SP_DialogCloseButton), {},
                                   [this] { exit(); }));

    for (const CodeListKind& kind : CodeListKinds::all()) {
        const int tab = m_tabs->addTab(kind.caption);
        m_tabs->setTabData(tab, kind.kind);
    }
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDocumentMode(true);
    // Connected after the tabs are added, so adding them does not call selectKind() before the
    // grid is set up; the constructor calls selectKind(0) itself at the end.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { selectKind(index); });

    m_grid->setColumns(valueColumns());
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    // The one column of values takes the grid's width.
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addAction(m_chooseFields);
    // The filter watches the grid's table view for Down on the last row while editing.
    m_grid->view()->installEventFilter(this);
    connect(m_chooseFields, &QAction::triggered, this, &TFrmCodeMan::chooseFields);
    // A double-clicked row runs the Edit command, so it goes through the same empty-list check as
    // the toolbar button.
    connect(m_grid, &DataGrid::rowDoubleClicked, command(Edit), &QAction::trigger);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Panel 3 gets the stretch, so it takes the remaining width for the right-aligned banner;
        // panel 2 shows the record count.
        status->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    m_panels[0]->setMinimumWidth(40);
    m_panels[1]->setMinimumWidth(40);
    m_panels[2]->setMinimumWidth(120);
    m_panels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_panels[3]->setText(Product::companyBanner() + QStringLiteral("  "));
    const RecordSet& rows = m_store.rows();
    connect(&rows, &RecordSet::rowsReset, this, &TFrmCodeMan::updateCount);
    connect(&rows, &RecordSet::rowInserted, this, &TFrmCodeMan::updateCount);
    connect(&rows, &RecordSet::rowRemoved, this, &TFrmCodeMan::updateCount);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_tabs);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);
    // Wide enough for every tab where the screen allows (placement keeps the window on the screen).
    resize(std::max(640, m_tabs->sizeHint().width() + 8), 600);

    // The default previewer sends the grid's model and columns to GridPrinter, together with
    // today's date from the data module's clock.
    m_previewer = [this](const QAbstractItemModel& model, const GridColumns& columns, const QString& title,
                         const QString& footer) {
        GridPrinter::preview(model, columns, title, footer, QString(), m_data.clock().today(),
                             m_data.messages(), this);
    };

    // Browse mode comes first, then the first list is opened, which also sets the grid's caption
    // from the first tab.
    setEditing(false);
    selectKind(0);
}

// The grid and its model read the store's rows (an open cell editor even writes to them when it goes),
// so they go before the store does.
TFrmCodeMan::~TFrmCodeMan() {
    delete m_grid;
    delete m_model;
}

// Each command is an action owned by the window and stored under its Command value, so command()
// can find it later. An empty key sequence leaves the action without a shortcut.
QAction* TFrmCodeMan::makeCommand(Command which, const QString& caption, const QIcon& icon,
                                  const QKeySequence& key, std::function<void()> run) {
    auto* action = new QAction(icon, caption, this);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, std::move(run));
    m_commands.at(which) = action;
    return action;
}

// The window lives on the stack for the modal run, so it and its store are gone when the call
// returns.
void TFrmCodeMan::open(DataModule& dataModule, QWidget* parent) {
    TFrmCodeMan window(dataModule, parent);
    FormPlacement::place(&window, FormPlacement::Screen);
    window.exec();
}

QString TFrmCodeMan::emptyEditText() {
    return QStringLiteral("此表为空，没有记录需要修改！");
}

QString TFrmCodeMan::emptyDeleteText() {
    return QStringLiteral("此表是空表，不需要删除！");
}

QString TFrmCodeMan::pendingChangesQuestion() {
    return QStringLiteral("当前列表的修改还没有保存，要保存吗？");
}

QString TFrmCodeMan::deleteQuestion(int row) const {
    // The caption is quoted and the value follows it: row value 财务 under the tab 部门 gives 真的要删除
    // "部门"财务吗？.
    return QStringLiteral("真的要删除 \"") + caption() + QStringLiteral("\"") + m_store.value(row) +
           QStringLiteral("吗？");
}

QString TFrmCodeMan::caption() const {
    return m_grid->column(0).caption;
}

// An out-of-range panel gives an empty string rather than failing.
QString TFrmCodeMan::statusText(int panel) const {
    return panel >= 0 && panel < int(m_panels.size()) ? m_panels[panel]->text() : QString();
}

void TFrmCodeMan::updateCount() {
    m_panels[2]->setText(QStringLiteral("记录数：%1").arg(m_store.rows().rowCount()));
}

// Add, Edit, Remove, Print, Refresh and Exit work only while browsing, and Save and Cancel only
// while editing. The tabs are locked while editing, so the list cannot change under pending edits.
void TFrmCodeMan::setEditing(bool editing) {
    m_editing = editing;
    m_model->setEditable(editing);
    m_grid->setReadOnly(!editing);
    for (Command browse : {Add, Edit, Remove, Print, Refresh, Exit})
        command(browse)->setEnabled(!editing);
    command(Save)->setEnabled(editing);
    command(Cancel)->setEnabled(editing);
    m_tabs->setEnabled(!editing);
}

// Switching lists first settles the pending edits. If that fails, m_kindIndex keeps the old list,
// and the tab bar is moved back to it with its signals blocked, so the reset does not call
// selectKind() again. The function then returns false and the old list stays open.
bool TFrmCodeMan::selectKind(int index) {
    if (index < 0 || index >= m_tabs->count())
        return false;
    const bool settled = settlePending();
    if (settled)
        m_kindIndex = index;
    {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_kindIndex);
    }
    if (!settled)
        return false;
    GridColumns columns = m_grid->columns();
    columns[0].caption = m_tabs->tabText(index);
    m_grid->setColumns(columns);
    m_store.open(m_tabs->tabData(index).toString());
    return true;
}

// Having nothing pending, or answering no, discards any edits and returns to browsing. Answering
// yes returns the result of save(), so a refused save stops the caller from going on.
bool TFrmCodeMan::settlePending() {
    commitEditor();
    if (m_store.hasPendingEdits() && m_data.messages().ask(pendingChangesQuestion()))
        return save();
    cancel();
    return true;
}

// Pushes the text of an open cell editor into the model and closes it, so the pending-edit check,
// saving and the blank-row check all see what was typed.
void TFrmCodeMan::commitEditor() {
    QTableView* view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    if (QWidget* editor = current.isValid() ? view->indexWidget(current) : nullptr) {
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(current);
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Closes an open cell editor without committing it, so its text is dropped before the store's
// edits are cancelled.
void TFrmCodeMan::discardEditor() {
    QTableView* view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    if (QWidget* editor = current.isValid() ? view->indexWidget(current) : nullptr)
        Q_EMIT view->itemDelegateForIndex(current)->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Opens the cell editor on the value column of the current row; without a current row or value
// column it does nothing.
void TFrmCodeMan::editCurrentValue() {
    const int row = m_grid->currentSourceRow();
    const int column = m_grid->columnOfField(valueField);
    if (row < 0 || column < 0)
        return;
    QTableView* view = m_grid->view();
    view->setFocus();
    view->edit(m_grid->model()->index(row, column));
}

// The open editor is committed before the new row is appended. The new row then becomes current
// with its editor open.
void TFrmCodeMan::add() {
    commitEditor();
    setEditing(true);
    m_grid->setCurrentSourceRow(m_store.append());
    editCurrentValue();
}

// Edit only switches to edit mode; the cells are then edited in place in the grid.
void TFrmCodeMan::edit() {
    if (m_store.rows().isEmpty()) {
        m_data.messages().error(emptyEditText());
        return;
    }
    setEditing(true);
    m_grid->setFocus();
}

// When the store refuses, it may name the row at fault. That row is then selected with its editor
// open, and edit mode stays on.
bool TFrmCodeMan::save() {
    commitEditor();
    int refusedRow = -1;
    if (!m_store.save(&refusedRow)) {
        if (refusedRow >= 0) {
            m_grid->setCurrentSourceRow(refusedRow);
            editCurrentValue();
        }
        return false;
    }
    setEditing(false);
    return true;
}

void TFrmCodeMan::cancel() {
    discardEditor();
    m_store.cancel();
    setEditing(false);
}

// Nothing is removed without a current row, or when the operator answers No.
void TFrmCodeMan::remove() {
    if (m_store.rows().isEmpty()) {
        m_data.messages().inform(emptyDeleteText());
        return;
    }
    const int row = m_grid->currentSourceRow();
    if (row < 0 || m_data.messages().show(deleteQuestion(row), Messages::Question) == Messages::No)
        return;
    m_store.remove(row);
}

void TFrmCodeMan::print() {
    // The title is the list's caption followed by 设置, so the 部门 tab prints as 部门设置.
    m_previewer(*m_model, m_grid->columns(), caption() + QStringLiteral("设置"), QStringLiteral("date"));
}

// Reloads the current list from the store; Refresh is enabled only while browsing.
void TFrmCodeMan::refresh() {
    m_store.reopen();
}

// Goes through reject(), so leaving with 退出 also settles pending edits.
void TFrmCodeMan::exit() {
    reject();
}

void TFrmCodeMan::chooseFields() {
    TFrmDispFieldXZ::ChooseGridFields(*m_grid);
}

// Closing through exit() or Escape is refused when the pending edits cannot be settled, for
// example when the operator asks to save and the save fails.
void TFrmCodeMan::reject() {
    if (settlePending())
        QDialog::reject();
}

void TFrmCodeMan::keyPressEvent(QKeyEvent* event) {
    // Escape leaves edit mode through cancel(), discarding the edits; in browse mode it closes the
    // window through exit().
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (command(Cancel)->isEnabled())
            cancel();
        else
            exit();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmCodeMan::eventFilter(QObject* watched, QEvent* event) {
    // In edit mode, Down on the last row adds a row for typing, once the last row holds a value.
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress && m_editing) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // last is -1 for an empty list, and then the key goes on to the view as usual.
        const int last = m_store.rows().rowCount() - 1;
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && last >= 0 &&
            m_grid->currentSourceRow() == last) {
            commitEditor();
            if (!m_store.value(last).trimmed().isEmpty())
                add();
            // The key is consumed even when the last value is blank, so the cursor stays on that
            // row instead of a second blank row being added.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
