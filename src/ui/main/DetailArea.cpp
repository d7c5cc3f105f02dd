#include "main/DetailArea.h"

#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "app/DateText.h"
#include "app/Messages.h"
#include "common/DataGrid.h"
#include "common/GridExporter.h"
#include "common/TFrmDispFieldXZ.h"
#include "common/TfrmRowArrangeGl.h"
#include "db/RecordSet.h"
#include "details/ChangeApproval.h"
#include "details/EventGroupDeletion.h"
#include "details/PartsUsedList.h"
#include "details/PictureCommands.h"
#include "details/PictureStore.h"
#include "details/PictureThumbnail.h"
#include "details/TfrmFileRecEdit.h"
#include "details/TfrmSETrecEdit.h"
#include "equipment/ItemSummary.h"
#include "grid/RecordSetModel.h"
#include "main/DetailGridPage.h"
#include "main/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct CommandInfo {
    CommandId id;
    RightCode right;
    QString caption;
    QString group;
    bool rightReadAtEachTab; // else the login decides
    QStyle::StandardPixmap icon;
};

// In the order of DetailArea::Command.
const QList<CommandInfo>& commandInfos() {
    const QString edit = QStringLiteral("编辑");
    static const QList<CommandInfo> infos{
        {CommandId::DetailAdd, RightCode::Add, QStringLiteral("新增"), edit, false, QStyle::SP_FileIcon},
        {CommandId::DetailModify, RightCode::Modify, QStringLiteral("修改"), edit, false,
         QStyle::SP_FileDialogDetailedView},
        {CommandId::DetailDelete, RightCode::Delete, QStringLiteral("删除"), edit, false,
         QStyle::SP_TrashIcon},
        {CommandId::DetailRename,
         RightCode::Modify,
         QStringLiteral("更名"),
         {},
         false,
         QStyle::SP_FileDialogListView},
        {CommandId::DetailSort, RightCode::Sort, QStringLiteral("排序..."), edit, true, QStyle::SP_ArrowDown},
        {CommandId::DetailChooseFields, RightCode::ChooseFields, QStringLiteral("显示字段选择"), edit, true,
         QStyle::SP_FileDialogContentsView},
        {CommandId::DetailSaveGrid, RightCode::SaveGrid, QStringLiteral("保存当前网格"), edit, true,
         QStyle::SP_DialogSaveButton},
        {CommandId::DetailExport, RightCode::Export, QStringLiteral("导出"), QStringLiteral("输出"), true,
         QStyle::SP_ArrowRight},
        {CommandId::DetailApprove,
         RightCode::Changes,
         QStringLiteral("批准"),
         {},
         false,
         QStyle::SP_DialogApplyButton},
    };
    return infos;
}

const QList<QStyle::StandardPixmap>& navigationIcons() {
    static const QList<QStyle::StandardPixmap> icons{
        QStyle::SP_DriveHDIcon,        QStyle::SP_DesktopIcon,       QStyle::SP_FileIcon,
        QStyle::SP_FileDialogInfoView, QStyle::SP_BrowserReload,     QStyle::SP_DialogApplyButton,
        QStyle::SP_MessageBoxWarning,  QStyle::SP_MessageBoxCritical};
    return icons;
}

// A column of the item, its name matched without regard to case.
QVariant itemField(const QVariantMap& item, const QString& name) {
    for (auto it = item.cbegin(); it != item.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

} // namespace

DetailArea::DetailArea(DataModule& dataModule, CommandRegistry& commands, QWidget* parent)
    : QWidget(parent), m_data(dataModule), m_commands(commands),
      m_pictures(std::make_unique<RecordSet>(dataModule.db())) {
    m_stale.fill(true);
    registerCommands();
    buildNavigation();
    buildTabs();
    buildToolBar();
    buildPopupMenu();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_navigation);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(m_toolBar);
    right->addWidget(m_tabs, 1);
    layout->addLayout(right, 1);

    m_maintenanceParts = std::make_unique<PartsUsedList>(m_data.db(), QStringLiteral("T_BYdetail"),
                                                         m_grids[DetailTab::Maintenance]->records());
    m_repairParts = std::make_unique<PartsUsedList>(m_data.db(), QStringLiteral("T_WXdetail"),
                                                    m_grids[DetailTab::Repairs]->records());

    RecordSet& changes = m_grids[DetailTab::Changes]->records();
    connect(&changes, &RecordSet::rowsReset, this, &DetailArea::updateApprovalButton);
    connect(&changes, &RecordSet::currentRowChanged, this, &DetailArea::updateApprovalButton);
    connect(&changes, &RecordSet::rowChanged, this, &DetailArea::updateApprovalButton);
    connect(&m_commands, &CommandRegistry::visibilityChanged, this, &DetailArea::updateActions);

    chooseTab(DetailTab::Accessories);
}

DetailArea::~DetailArea() = default;

void DetailArea::registerCommands() {
    for (int c = 0; c < CommandCount; ++c) {
        const CommandInfo& info = commandInfos().at(c);
        m_commands.add(info.id, info.right, info.caption, info.group, this,
                       [this, c] { runWhenOffered(static_cast<Command>(c)); });
        auto* action = new QAction(style()->standardIcon(info.icon), info.caption, this);
        // Toolbar buttons would drop the "..." of "排序...".
        action->setIconText(info.caption);
        connect(action, &QAction::triggered, this, [this, id = info.id] { m_commands.trigger(id); });
        m_actions[c] = action;
    }
}

void DetailArea::buildNavigation() {
    m_navigation = new QListWidget(this);
    m_navigation->setObjectName(QStringLiteral("detailNavigation"));
    m_navigation->setIconSize(QSize(20, 20));
    m_navigation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_navigation->setSelectionMode(QAbstractItemView::SingleSelection);
    m_navigation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < DetailTab::Count; ++i) {
        auto* entry = new QListWidgetItem(style()->standardIcon(navigationIcons().at(i)),
                                          DetailTab::at(i).navigationCaption, m_navigation);
        entry->setSizeHint(QSize(0, 28));
    }
    m_navigation->setFixedWidth(104);
    connect(m_navigation, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != m_tab)
            chooseTab(row);
    });
}

void DetailArea::buildTabs() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("detailTabs"));
    m_tabs->setDocumentMode(true);
    for (int i = 0; i < DetailTab::Count; ++i) {
        const DetailTab& tab = DetailTab::at(i);
        QWidget* page = nullptr;
        if (tab.hasGrid()) {
            auto* grid = new DetailGridPage(m_data.db(), tab, m_tabs);
            connect(grid, &DetailGridPage::rowDoubleClicked, this,
                    [this] { m_commands.trigger(CommandId::DetailModify); });
            QTableView* view = grid->grid()->view();
            view->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(view, &QWidget::customContextMenuRequested, this,
                    [this, view](const QPoint& pos) { showPopup(view->viewport(), pos); });
            m_grids[i] = grid;
            page = grid;
        } else if (i == DetailTab::Pictures) {
            m_pictureView = new PictureView(m_tabs);
            m_pictureView->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(m_pictureView, &QWidget::customContextMenuRequested, this,
                    [this](const QPoint& pos) { showPopup(m_pictureView->viewport(), pos); });
            connect(m_pictureView, &PictureView::thumbnailDoubleClicked, this,
                    [this] { m_commands.trigger(CommandId::DetailModify); });
            page = m_pictureView;
        } else {
            m_remarks = new QPlainTextEdit(m_tabs);
            m_remarks->setReadOnly(true);
            m_remarks->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(m_remarks, &QWidget::customContextMenuRequested, this,
                    [this](const QPoint& pos) { showPopup(m_remarks->viewport(), pos); });
            page = m_remarks;
        }
        m_tabs->addTab(page, tab.caption);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != m_tab)
            chooseTab(index);
    });
}

void DetailArea::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("detailToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (Command c : {Add, Modify, Remove, Rename, Sort, Export, Approve})
        m_toolBar->addAction(m_actions[c]);
}

void DetailArea::buildPopupMenu() {
    m_popup = new QMenu(this);
    for (Command c : {Add, Modify, Remove, Rename})
        m_popup->addAction(m_actions[c]);
    m_popup->addSeparator();
    for (Command c : {Sort, Export, Fields, SaveGrid})
        m_popup->addAction(m_actions[c]);
}

void DetailArea::setEventGridMenu(QMenu* menu) {
    m_eventMenu = menu;
}

void DetailArea::showPopup(QWidget* widget, const QPoint& pos) {
    const bool eventTab = m_tab >= DetailTab::Changes;
    QMenu* menu = eventTab ? m_eventMenu : m_popup;
    if (menu)
        menu->popup(widget->mapToGlobal(pos));
}

void DetailArea::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_layoutsLoaded)
        loadLayouts();
}

void DetailArea::loadLayouts() {
    m_layoutsLoaded = true;
    for (DetailGridPage* grid : m_grids) {
        if (grid)
            grid->loadLayout(m_data.services(), m_data.session());
    }
}

void DetailArea::setCurrentItem(qint64 mainId, const QVariantMap& item) {
    m_item = item;
    m_linkKey = item.isEmpty() ? QVariant() : QVariant(mainId);
    m_stale.fill(true);
    m_remarks->setPlainText(itemField(item, QStringLiteral("F_memo2")).toString());
    ensureLoaded(m_tab);
}

QString DetailArea::itemSummary() const {
    return ItemSummary::text(m_item);
}

void DetailArea::chooseTab(int index) {
    if (index < 0 || index >= DetailTab::Count)
        index = DetailTab::Accessories;
    m_tab = index;
    {
        const QSignalBlocker navigationBlocker(m_navigation);
        const QSignalBlocker tabsBlocker(m_tabs);
        m_navigation->setCurrentRow(index);
        m_tabs->setCurrentIndex(index);
    }
    const bool superUser = m_data.session().isSuperUser();
    for (const CommandInfo& info : commandInfos()) {
        if (info.rightReadAtEachTab)
            m_commands.setVisible(info.id, superUser || m_data.services().hasRight(
                                                            QString::number(static_cast<int>(info.right))));
    }
    m_toolBar->setVisible(index != DetailTab::Remarks);
    if (index == DetailTab::Pictures)
        readList(index);
    else
        ensureLoaded(index);
    updateActions();
}

void DetailArea::ensureLoaded(int tab) {
    if (m_stale[tab])
        readList(tab);
}

void DetailArea::readList(int tab) {
    m_stale[tab] = false;
    if (DetailGridPage* grid = m_grids[tab]) {
        grid->open(m_linkKey);
    } else if (tab == DetailTab::Pictures) {
        m_pictures->open(DetailTab::at(tab).statement(), {m_linkKey});
        buildThumbnails();
    }
}

DetailGridPage* DetailArea::gridPage(int tab) const {
    return tab >= 0 && tab < DetailTab::Count ? m_grids[tab] : nullptr;
}

RecordSet& DetailArea::pictures() {
    return *m_pictures;
}

DetailGridPage* DetailArea::shownGrid() const {
    return gridPage(m_tab);
}

QAction* DetailArea::action(CommandId commandId) const {
    for (int c = 0; c < CommandCount; ++c) {
        if (commandInfos().at(c).id == commandId)
            return m_actions[c];
    }
    return nullptr;
}

bool DetailArea::tabOffers(Command command) const {
    switch (command) {
    case Add:
    case Modify:
        // The event tabs offer them with the event dialogs.
        return m_tab <= DetailTab::Remarks;
    case Remove:
        return true;
    case Rename:
        return m_tab == DetailTab::Pictures;
    case Sort:
    case Fields:
    case SaveGrid:
    case Export:
        return m_tab != DetailTab::Pictures;
    case Approve:
        return m_tab == DetailTab::Changes && !m_grids[DetailTab::Changes]->records().isEmpty();
    case CommandCount:
        break;
    }
    return false;
}

void DetailArea::updateActions() {
    for (int c = 0; c < CommandCount; ++c) {
        const Command command = static_cast<Command>(c);
        m_actions[c]->setVisible(m_commands.isVisible(commandInfos().at(c).id) && tabOffers(command));
    }
}

void DetailArea::updateApprovalButton() {
    const bool approved = ChangeApproval::isApproved(m_grids[DetailTab::Changes]->records());
    QAction* approve = m_actions[Approve];
    const QString caption = approved ? QStringLiteral("撤消") : QStringLiteral("批准");
    approve->setText(caption);
    approve->setIconText(caption);
    approve->setIcon(
        style()->standardIcon(approved ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
    updateActions();
}

void DetailArea::runWhenOffered(Command command) {
    if (!tabOffers(command))
        return;
    switch (command) {
    case Add:
        add();
        break;
    case Modify:
        modify();
        break;
    case Remove:
        remove();
        break;
    case Rename:
        rename();
        break;
    case Sort:
        sort();
        break;
    case Fields:
        chooseFields();
        break;
    case SaveGrid:
        saveLayout();
        break;
    case Export:
        exportGrid();
        break;
    case Approve:
        toggleApproval();
        break;
    case CommandCount:
        break;
    }
}

void DetailArea::add() {
    if (m_tab != DetailTab::Accessories && m_tab != DetailTab::Pictures && m_tab != DetailTab::Documents)
        return;
    if (!hasItem()) {
        m_data.messages().inform(m_tab == DetailTab::Documents
                                     ? QStringLiteral("请先选择要增加文档信息的设备！")
                                     : QStringLiteral("请先选择要增加配件信息的设备！"));
        Q_EMIT equipmentFocusRequested();
        return;
    }
    if (m_tab == DetailTab::Accessories)
        openForm<TfrmSETrecEdit>(EditMode::Add);
    else if (m_tab == DetailTab::Documents)
        openForm<TfrmFileRecEdit>(EditMode::Add);
    else
        runPictureCommand(&PictureCommands::add, m_linkKey.toLongLong(), 0);
}

void DetailArea::modify() {
    Messages& messages = m_data.messages();
    switch (m_tab) {
    case DetailTab::Accessories:
        if (m_grids[m_tab]->count() == 0)
            messages.error(QStringLiteral("此表为空，没有配件信息记录需要修改！"));
        else
            openForm<TfrmSETrecEdit>(EditMode::Edit);
        break;
    case DetailTab::Pictures:
        if (m_pictures->isEmpty())
            messages.error(QStringLiteral("此表为空，没有配件图片需要修改！"));
        else if (const qint64 id = m_pictureView->selectedId(); id == 0)
            messages.inform(QStringLiteral("没有图片选择，请选择需要修改的配件图片！"));
        else
            runPictureCommand(&PictureCommands::replace, id, id);
        break;
    case DetailTab::Documents:
        if (m_grids[m_tab]->count() == 0)
            messages.error(QStringLiteral("此表为空，没有文档信息记录需要修改！"));
        else
            openForm<TfrmFileRecEdit>(EditMode::Edit);
        break;
    default:
        break;
    }
}

template <typename Form> void DetailArea::openForm(EditMode mode) {
    Form form(m_data, m_grids[m_tab], m_linkKey.toLongLong(), itemSummary(), this);
    form.showForm(mode);
}

void DetailArea::runPictureCommand(bool (PictureCommands::*command)(qint64), qint64 argument,
                                   qint64 selectAfter) {
    PictureCommands commands(m_data, this);
    if (configurePictureCommands)
        configurePictureCommands(commands);
    if (!(commands.*command)(argument))
        return;
    readList(DetailTab::Pictures);
    m_pictureView->selectId(selectAfter);
}

void DetailArea::remove() {
    Messages& messages = m_data.messages();
    DetailGridPage* grid = shownGrid();
    switch (m_tab) {
    case DetailTab::Accessories:
        removeRow(grid, QStringLiteral("真的要删除配件名称为 ") +
                            grid->records().value(QStringLiteral("F_name")).toString() +
                            QStringLiteral(" 配件记录吗？"));
        break;
    case DetailTab::Pictures:
        if (m_pictures->isEmpty())
            messages.error(QStringLiteral("此表为空，没有图片信息记录需要删除！"));
        else if (const qint64 id = m_pictureView->selectedId(); id == 0)
            messages.inform(QStringLiteral("没有图片选择，请选择需要删除的配件图片！"));
        else
            runPictureCommand(&PictureCommands::remove, id, 0);
        break;
    case DetailTab::Documents:
        removeRow(grid, QStringLiteral("真的要删除当前") +
                            DateText::display(grid->records().value(QStringLiteral("F_FileDate"))) +
                            QStringLiteral("日的文档记录吗？"));
        break;
    case DetailTab::Remarks:
        messages.inform(QStringLiteral("请点击一下相关的表格。"));
        break;
    case DetailTab::Changes:
        if (ChangeApproval::isApproved(grid->records())) {
            messages.error(QStringLiteral("此变更已经经过批准，不能删除！"));
            return;
        }
        removeRow(grid, QStringLiteral("真的要删除变更项目名称为 ") +
                            grid->records().value(QStringLiteral("F_BGitem")).toString() +
                            QStringLiteral(" 变更记录吗？"));
        break;
    case DetailTab::Maintenance:
        removeEventGroup(grid, QStringLiteral("真的要删除保养名称为 ") +
                                   grid->records().value(QStringLiteral("F_name")).toString() +
                                   QStringLiteral(" 保养记录吗？"));
        break;
    case DetailTab::Repairs:
        removeEventGroup(grid, QStringLiteral("真的要删除维修类型为 ") +
                                   grid->records().value(QStringLiteral("F_WXtype")).toString() +
                                   QStringLiteral(" 维修记录吗？"));
        break;
    case DetailTab::Accidents:
        removeRow(grid, QStringLiteral("真的要删除事故性质为 ") +
                            grid->records().value(QStringLiteral("F_SGtype")).toString() +
                            QStringLiteral(" 事故记录吗？"));
        break;
    default:
        break;
    }
}

void DetailArea::removeRow(DetailGridPage* page, const QString& question) {
    if (page->count() == 0 || !m_data.messages().ask(question))
        return;
    const qint64 id = page->records().value(QStringLiteral("F_ID")).toLongLong();
    if (m_data.services().deleteById(page->tab().table, id))
        page->reopen();
}

void DetailArea::removeEventGroup(DetailGridPage* page, const QString& question) {
    if (page->count() == 0 || !m_data.messages().ask(question))
        return;
    const RecordSet& records = page->records();
    const auto kind = page->tab().index == DetailTab::Maintenance ? EventGroupDeletion::Kind::Maintenance
                                                                  : EventGroupDeletion::Kind::Repair;
    if (EventGroupDeletion(m_data.services())
            .remove(kind, records.value(QStringLiteral("F_mainID")),
                    records.value(QStringLiteral("F_ID")).toLongLong()))
        page->reopen();
}

void DetailArea::rename() {
    if (m_tab != DetailTab::Pictures)
        return;
    Messages& messages = m_data.messages();
    if (m_pictures->isEmpty())
        messages.error(QStringLiteral("此表为空，没有配件图片名称需要修改！"));
    else if (const qint64 id = m_pictureView->selectedId(); id == 0)
        messages.inform(QStringLiteral("没有图片选择，请选择需要更名的配件图片！"));
    else
        runPictureCommand(&PictureCommands::rename, id, id);
}

void DetailArea::sort() {
    if (DetailGridPage* grid = shownGrid())
        if (const std::optional<QString> text = TfrmRowArrangeGl::OpenSortDialog(*grid->grid()))
            grid->applySort(*text);
}

void DetailArea::chooseFields() {
    if (DetailGridPage* grid = shownGrid())
        TFrmDispFieldXZ::ChooseGridFields(*grid->grid());
}

void DetailArea::saveLayout() {
    if (m_tab == DetailTab::Pictures || !m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        return;
    if (DetailGridPage* grid = shownGrid())
        grid->saveLayout(m_data.services());
}

void DetailArea::exportGrid() {
    DetailGridPage* grid = shownGrid();
    if (!grid)
        return;
    GridExporter exporter(m_data.messages(), this);
    if (configureExport)
        configureExport(exporter);
    exporter.exportGrid(*grid->model(), grid->grid()->columns(), grid->tab().sheetName, true);
}

void DetailArea::toggleApproval() {
    if (m_tab != DetailTab::Changes)
        return;
    const ChangeApproval::Outcome outcome =
        ChangeApproval(m_data.services()).toggle(m_grids[DetailTab::Changes]->records());
    updateApprovalButton();
    if (outcome == ChangeApproval::Outcome::Approved)
        m_data.messages().inform(QStringLiteral("批准记录成功！"));
    else if (outcome == ChangeApproval::Outcome::Revoked)
        m_data.messages().inform(QStringLiteral("撤消记录成功！"));
}

PartsUsedList& DetailArea::partsUsed(int tab) {
    return tab == DetailTab::Repairs ? *m_repairParts : *m_maintenanceParts;
}

bool DetailArea::holdParts(int tab, bool adding) {
    PartsUsedList& parts = partsUsed(tab);
    if (adding)
        return parts.holdNewRecord();
    return parts.holdRecord(
        m_grids[tab == DetailTab::Repairs ? DetailTab::Repairs : DetailTab::Maintenance]->records().value(
            QStringLiteral("F_mainID")));
}

bool DetailArea::followParts(int tab) {
    return partsUsed(tab).follow();
}

void DetailArea::buildThumbnails() {
    m_pictureView->clear();
    const RecordSet& pictures = *m_pictures;
    if (pictures.isEmpty())
        return;
    QList<QPair<qint64, QString>> damaged;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const QColor buttonFace = palette().color(QPalette::Button);
        const PictureStore store(m_data.services(), m_data.folder().imagesFolder());
        for (int row = 0; row < pictures.rowCount(); ++row) {
            const qint64 id = pictures.value(row, QStringLiteral("F_ID")).toLongLong();
            const QString name = pictures.value(row, QStringLiteral("F_FileName")).toString();
            // A path outside the images folder is never read: the row is shown as missing, so that it
            // can be selected and removed (its row alone). A file missing inside the folder is skipped.
            const QString path =
                store.fileInImages(pictures.value(row, QStringLiteral("F_imagePath")).toString());
            if (path.isEmpty()) {
                m_pictureView->addThumbnail(QPixmap::fromImage(PictureThumbnail::missingIcon(buttonFace)),
                                            name, id);
                continue;
            }
            if (!QFileInfo::exists(path))
                continue;
            bool ok = false;
            const QImage icon = PictureThumbnail::make(path, buttonFace, &ok);
            if (ok)
                m_pictureView->addThumbnail(QPixmap::fromImage(icon), name, id);
            else
                damaged.append({id, path});
        }
    }
    bool removed = false;
    for (const auto& [id, path] : std::as_const(damaged)) {
        const QString question = QStringLiteral("读取文件：") + path + QStringLiteral("时发生错误！\n") +
                                 QStringLiteral("该文件不是标准格式的文件，或者该文件已经被损坏！\n") +
                                 QStringLiteral("是否删除当前图片文件?");
        if (m_data.messages().ask(question))
            removed = PictureStore(m_data.services(), m_data.folder().imagesFolder()).remove(id) ==
                          PictureStore::Outcome::Done ||
                      removed;
    }
    if (removed)
        m_pictures->requery();
}
