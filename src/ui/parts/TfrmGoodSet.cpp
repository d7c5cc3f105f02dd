/*
 * Builds the catalogue management window: a toolbar of commands over a PartListBrowser with
 * category and search filters, and a status bar of panels. makeCommand() registers each command as
 * a QAction under a Command key, so the toolbar, the grid's context menu, the double click and the
 * permission checks all reach the same action. The first show loads the grid layout and lists.
 * After that, changes to the filter boxes restart a zero-length timer, so one query runs per turn
 * of the event loop. Movement, add, edit and delete need the parts right, and design needs the
 * report design right. Printing, designing and exporting read the list through the model's ordered
 * statement.
 */
#include "parts/TfrmGoodSet.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/RightCode.h"
#include "common/DataGrid.h"
#include "common/ExitQuestion.h"
#include "common/FilledComboBox.h"
#include "common/FormPlacement.h"
#include "common/GridExporter.h"
#include "common/TFrmDispFieldXZ.h"
#include "parts/PartListBrowser.h"
#include "parts/PartListModel.h"
#include "parts/PartStore.h"
#include "parts/TDLGgoodJTH.h"
#include "parts/TfrmGoodEdit.h"
#include "report/ReportJob.h"
#include "report/ReportPreview.h"
#include "report/ReportProgress.h"
#include "report/designer/ReportDesigner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The grid's stored layout key, separate from the picker's dlggoodxz.
const QString layoutName = QStringLiteral("goodsetlist");
const QString listTitle = QStringLiteral("配件资料统计列表");
// print() and design() use the same template name, so a designed template is the one printed.
const QString reportName = QStringLiteral("frGoodList");
} // namespace

TfrmGoodSet::TfrmGoodSet(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_browser(new PartListBrowser(dataModule, layoutName, this)),
      m_category(new FilledComboBox(
          [this](QStringList& items) {
              PartStore(m_data.services()).fillChoices(PartStore::Choice::Category, items);
          },
          this)),
      m_search(new QLineEdit(this)), m_requery(new QTimer(this)) {
    setWindowTitle(QStringLiteral("配件资料管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    // Each makeCommand call also registers the action in m_commands, so command(Movement) and the
    // rest below find it.
    toolBar->addAction(makeCommand(Movement, QStringLiteral("配件进退货(F5)"), icon(QStyle::SP_ArrowRight),
                                   QKeySequence(Qt::Key_F5), [this] { receiveOrReturn(); }));
    toolBar->addSeparator();
    toolBar->addAction(makeCommand(Add, QStringLiteral("添加配件(F2)"), icon(QStyle::SP_FileIcon),
                                   QKeySequence(Qt::Key_F2), [this] { addPart(); }));
    toolBar->addAction(makeCommand(Edit, QStringLiteral("修改配件(F3)"),
                                   icon(QStyle::SP_FileDialogDetailedView), QKeySequence(Qt::Key_F3),
                                   [this] { editPart(); }));
    toolBar->addAction(makeCommand(Delete, QStringLiteral("删除配件(F4)"), icon(QStyle::SP_TrashIcon),
                                   QKeySequence(Qt::Key_F4), [this] { deletePart(); }));
    toolBar->addSeparator();
    toolBar->addAction(makeCommand(Query, QStringLiteral("查询(F8)"), icon(QStyle::SP_BrowserReload),
                                   QKeySequence(Qt::Key_F8), [this] { query(); }));
    toolBar->addAction(makeCommand(
        Print, QStringLiteral("打印"),
        QIcon::fromTheme(QStringLiteral("document-print"), icon(QStyle::SP_FileDialogContentsView)), {},
        [this] { print(); }));
    toolBar->addAction(makeCommand(Design, QStringLiteral("设置"), icon(QStyle::SP_FileDialogInfoView), {},
                                   [this] { design(); }));
    toolBar->addAction(makeCommand(Export, QStringLiteral("导出"), icon(QStyle::SP_DialogSaveButton), {},
                                   [this] { exportList(); }));
    toolBar->addSeparator();
    toolBar->addAction(makeCommand(Close, QStringLiteral("关闭"), icon(QStyle::SP_DialogCloseButton), {},
                                   [this] { reject(); }));
    // These two are not on the toolbar and have no key; they are made here so the grid's context
    // menu can take them from m_commands.
    makeCommand(ChooseFields, QStringLiteral("显示字段列表"), {}, {}, [this] { chooseFields(); });
    makeCommand(SaveLayout, QStringLiteral("保存当前设置"), {}, {}, [this] { saveGridLayout(); });

    auto* filters = new QHBoxLayout;
    filters->setContentsMargins(8, 6, 8, 6);
    auto* categoryLabel = new QLabel(QStringLiteral("按类别过滤："), this);
    categoryLabel->setBuddy(m_category);
    m_category->setMinimumWidth(160);
    auto* searchLabel = new QLabel(QStringLiteral("请输入配件的编号、名称或产地："), this);
    searchLabel->setBuddy(m_search);
    m_search->setMinimumWidth(220);
    filters->addWidget(categoryLabel);
    filters->addWidget(m_category);
    filters->addSpacing(16);
    filters->addWidget(searchLabel);
    filters->addWidget(m_search, 1);

    // Changes made in one turn of the event loop (a drop-down refilled, a line typed over) list once.
    m_requery->setSingleShot(true);
    // An interval of 0 fires once control returns to the event loop, after every change of the
    // current turn has restarted it.
    m_requery->setInterval(0);
    connect(m_requery, &QTimer::timeout, this, &TfrmGoodSet::query);
    // editTextChanged also fires when the drop-down is refilled or a choice is picked, not only
    // when typing.
    connect(m_category, &QComboBox::editTextChanged, m_requery, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::textChanged, m_requery, qOverload<>(&QTimer::start));

    DataGrid* grid = m_browser->grid();
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each call makes a new separator action owned by the window, one for each place in the menu.
    const auto separator = [this] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        return action;
    };
    grid->addActions({command(Movement), separator(), command(Add), command(Edit), command(Delete),
                      separator(), command(ChooseFields), command(SaveLayout)});
    // The double click goes through the Edit action, so it does nothing while that action is
    // disabled, and editPart() checks m_mayChange as well.
    connect(m_browser, &PartListBrowser::rowDoubleClicked, command(Edit), &QAction::trigger);
    // Every list that lands or fails updates the count panel.
    connect(m_browser, &PartListBrowser::listed, this, &TfrmGoodSet::showCount);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setMinimumWidth(120);
        // Panel 0 shows the operator, panel 1 the title and panel 2 the row count; only panel 2
        // stretches.
        status->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    m_panels[0]->setText(QStringLiteral(" 当前用户：") + m_data.session().operatorName);
    m_panels[1]->setText(QStringLiteral(" ") + windowTitle());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addLayout(filters);
    layout->addWidget(m_browser, 1);
    layout->addWidget(status);
    resize(1000, 640);

    // Only an operator holding the parts right changes the store.
    m_mayChange = m_data.session().isSuperUser() ||
                  m_data.services().hasRight(QString::number(static_cast<int>(RightCode::Parts)));
    for (Command which : {Movement, Add, Edit, Delete}) {
        command(which)->setVisible(m_mayChange);
        // Hidden and disabled, so neither the toolbar, the menu, the double click nor the
        // shortcuts run these commands.
        command(which)->setEnabled(m_mayChange);
    }
    // Templates are changed only by an operator holding the report design right.
    const bool mayDesign =
        m_data.session().isSuperUser() ||
        m_data.services().hasRight(QString::number(static_cast<int>(RightCode::ReportDesign)));
    command(Design)->setVisible(mayDesign);
    command(Design)->setEnabled(mayDesign);
    // Shows a count of 0 until the first list lands.
    showCount(0);
}

void TfrmGoodSet::open(DataModule& dataModule, QWidget* parent) {
    TfrmGoodSet window(dataModule, parent);
    // Placed by the screen rather than over the parent, and run modally until closed.
    FormPlacement::place(&window, FormPlacement::Screen);
    window.exec();
}

QAction* TfrmGoodSet::makeCommand(Command which, const QString& caption, const QIcon& icon,
                                  const QKeySequence& key, std::function<void()> run) {
    auto* action = new QAction(icon, caption, this);
    action->setShortcut(key);
    // The shortcut works only while focus is inside this window; registering the action with the
    // window lets keys work for actions that are not on the toolbar.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, std::move(run));
    m_commands[which] = action;
    return action;
}

void TfrmGoodSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show loads the layout and lists; a later show keeps the list as it is.
    if (m_shown)
        return;
    m_shown = true;
    m_browser->loadLayout();
    query();
}

void TfrmGoodSet::query() {
    // Stopping the timer keeps a pending restart from listing a second time after this direct
    // call.
    m_requery->stop();
    PartListQuery::Filter filter;
    filter.category = m_category->currentText();
    filter.text = m_search->text();
    m_browser->setFilter(filter);
}

void TfrmGoodSet::receiveOrReturn() {
    if (!m_mayChange)
        return;
    // On an empty list there is no current part, so an error is shown instead of the dialog.
    if (m_browser->count() == 0) {
        m_data.messages().error(emptyMovementText());
        return;
    }
    const qint64 id = m_browser->currentId();
    TDLGgoodJTH dialog(m_data, this);
    if (dialog.showMovement(id))
        m_browser->reloadAndLocate(id);
}

void TfrmGoodSet::addPart() {
    if (!m_mayChange)
        return;
    // The browser is passed as the cursor the form moves over and repositions after a save.
    TfrmGoodEdit form(m_data, m_browser, this);
    form.showGoodEdit(TfrmGoodEdit::Mode::Add);
}

void TfrmGoodSet::editPart() {
    if (!m_mayChange)
        return;
    if (m_browser->count() == 0) {
        m_data.messages().error(emptyEditText());
        return;
    }
    TfrmGoodEdit form(m_data, m_browser, this);
    form.showGoodEdit(TfrmGoodEdit::Mode::Edit);
}

QString TfrmGoodSet::deleteQuestion(const QString& name) {
    // The part's name is put inside the quotes, e.g. 真的要删除当前配件 "齿轮"？.
    return QStringLiteral("真的要删除当前配件 \"%1\"？").arg(name);
}

void TfrmGoodSet::deletePart() {
    if (!m_mayChange || m_browser->count() == 0)
        return;
    const QVariantMap part = m_browser->currentRecord();
    const qint64 id = part.value(QStringLiteral("F_ID")).toLongLong();
    // A row without a positive F_ID, or a declined question, deletes nothing.
    if (id <= 0 || !m_data.messages().ask(deleteQuestion(part.value(QStringLiteral("F_name")).toString())))
        return;
    if (PartStore(m_data.services()).remove(id))
        m_browser->refresh();
}

ReportDataBinding TfrmGoodSet::listBinding() const {
    // The list is bound under the name frxDM with the model's ordered statement, which the
    // exporter uses too.
    return {QStringLiteral("frxDM"), m_browser->model()->orderedStatement(), {}, {}};
}

void TfrmGoodSet::print() {
    // An empty list prints nothing and shows no message.
    if (m_browser->count() == 0)
        return;
    const Session& session = m_data.session();
    ReportJob job(m_data.services(), m_data.folder(),
                  ReportValueFormat(session.formatA(), session.formatB(), session.formatC()));
    if (!job.load(reportName)) {
        m_data.messages().error(job.errorText());
        return;
    }
    job.bind(listBinding());
    std::unique_ptr<PreparedReport> prepared = ReportProgress::prepare(job, this);
    if (!prepared) {
        // A null result means the report failed or was cancelled; a cancel gets no message.
        if (!job.wasCancelled())
            m_data.messages().error(QStringLiteral("报表没有生成：%1").arg(job.errorText()));
        return;
    }
    ReportPreview window(std::move(prepared), job.reportTemplate().title, m_data.messages(), this);
    // When showPreview is set it takes over the preview window; otherwise the preview runs modally
    // here.
    if (showPreview)
        showPreview(window);
    else
        window.exec();
}

void TfrmGoodSet::design() {
    // The enabled state carries the report design right, so a call without that right opens
    // nothing.
    if (command(Design)->isEnabled())
        ReportDesigner::open(this, m_data, reportName, {listBinding()});
}

void TfrmGoodSet::exportList() {
    GridExporter exporter(m_data.messages(), this);
    // When configureExport is set it adjusts the exporter before the export starts.
    if (configureExport)
        configureExport(exporter);
    const PartListModel& model = *m_browser->model();
    // The exporter reads through the database address and the list's statements rather than the
    // rows on screen, with the grid's columns and the list title.
    exporter.exportList(m_data.db().address(), model.orderedStatement(), model.countStatement(),
                        m_browser->grid()->columns(), listTitle, true);
}

void TfrmGoodSet::chooseFields() {
    TFrmDispFieldXZ::ChooseGridFields(*m_browser->grid());
}

void TfrmGoodSet::saveGridLayout() {
    if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        m_browser->saveLayout();
}

void TfrmGoodSet::showCount(int rows) {
    m_panels[2]->setText(QStringLiteral("记录数：%1").arg(rows));
}

QString TfrmGoodSet::statusText(int panel) const {
    // A panel index out of range gives empty text.
    return panel >= 0 && panel < int(m_panels.size()) ? m_panels[panel]->text() : QString();
}

void TfrmGoodSet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape asks before closing instead of QDialog's immediate reject.
        if (ExitQuestion::confirm(m_data.messages(), windowTitle()))
            reject();
        return;
    }
    // Enter in the filter boxes lists at once; it never closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        query();
        return;
    }
    QDialog::keyPressEvent(event);
}
