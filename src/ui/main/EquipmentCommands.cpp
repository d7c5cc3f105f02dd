/*
 * Registers the equipment list's commands with the command registry. Each command has an id, a
 * governing right, a caption, a menu group and an action bound to this object. The actions read
 * the current item, selection and statements from the browser, ask the operator for confirmation,
 * call the store or a dialog, and refresh the browser's model only after a write reports success.
 * askPath and configureExport let callers replace the path dialog and adjust the exporter.
 */
#include "main/EquipmentCommands.h"

#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "app/Messages.h"
#include "codes/EnterCaptionDialog.h"
#include "codes/TreeCodeWindow.h"
#include "common/DataGrid.h"
#include "common/GridExporter.h"
#include "common/TFrmDispFieldXZ.h"
#include "common/TfrmRowArrangeGl.h"
#include "equipment/EquipmentListModel.h"
#include "equipment/TfrmSETedit.h"
#include "import/TfrmExcelImport.h"
#include "main/EquipmentBrowser.h"

namespace {
const QString editGroup = QStringLiteral("编辑");
}

EquipmentCommands::EquipmentCommands(DataModule& dataModule, CommandRegistry& commands,
                                     EquipmentBrowser& browser, QWidget* window)
    : QObject(window), m_data(dataModule), m_browser(browser), m_window(window) {
    // Each action is registered with this object as its owner, alongside its right and group.
    const auto add = [&](CommandId id, RightCode right, const QString& caption, const QString& group,
                         std::function<void()> action) {
        commands.add(id, right, caption, group, this, std::move(action));
    };
    add(CommandId::Add, RightCode::Add, QStringLiteral("新增"), editGroup,
        [this] { openEditForm(EditMode::Add); });
    add(CommandId::Copy, RightCode::Copy, QStringLiteral("复制"), editGroup, [this] {
        // Copying needs a current item to copy, so an empty list only gets a message.
        if (m_browser.count() == 0)
            m_data.messages().inform(QStringLiteral("设备记录是空，不能复制！"));
        else
            openEditForm(EditMode::Copy);
    });
    add(CommandId::Edit, RightCode::Modify, QStringLiteral("修改"), editGroup, [this] {
        if (m_browser.count() == 0)
            m_data.messages().error(QStringLiteral("此表为空，没有客户记录需要修改！"));
        else
            openEditForm(EditMode::Edit);
    });
    add(CommandId::Delete, RightCode::Delete, QStringLiteral("删除"), editGroup,
        [this] { deleteCurrentItem(); });
    add(CommandId::Sort, RightCode::Sort, QStringLiteral("排序..."), editGroup, [this] { sortList(); });
    add(CommandId::ChooseFields, RightCode::ChooseFields, QStringLiteral("显示字段选择"), editGroup,
        [this] { chooseFields(); });
    add(CommandId::SaveGrid, RightCode::SaveGrid, QStringLiteral("保存当前网格"), editGroup,
        [this] { saveGridLayout(); });
    // The batch changes modify items and the removal of empty rows deletes them: they follow the
    // modify and delete rights.
    add(CommandId::ChangeType, RightCode::Modify, QStringLiteral("更改所选设备的设备类型"), QString(),
        [this] { changeSelectedPaths(EquipmentStore::PathColumn::Type); });
    add(CommandId::ChangeDepartment, RightCode::Modify, QStringLiteral("更改所选设备的使用部门"), QString(),
        [this] { changeSelectedPaths(EquipmentStore::PathColumn::Department); });
    add(CommandId::Export, RightCode::Export, QStringLiteral("导出"), QStringLiteral("输出"),
        [this] { exportList(); });
    add(CommandId::ClearEmptyRows, RightCode::Delete, QStringLiteral("清除导入空行"), QStringLiteral("数据"),
        [this] { clearImportedEmptyRows(); });
    add(CommandId::ImportEquipment, RightCode::ImportContracts, QStringLiteral("导入设备资料"),
        QStringLiteral("数据"), [this] { importEquipment(); });
}

void EquipmentCommands::importEquipment() {
    // The list is read again only when the import reports more than zero rows.
    if (TfrmExcelImport::ImportInto(m_data, QStringLiteral("sets"), m_window) > 0)
        m_browser.model()->refreshRows();
}

void EquipmentCommands::deleteCurrentItem() {
    const QVariantMap item = m_browser.currentRecord();
    const qint64 id = item.value(QStringLiteral("F_ID")).toLongLong();
    // A missing current record gives an empty map and so id 0, which ends the command without
    // asking.
    if (id <= 0)
        return;
    const QString question =
        QStringLiteral("删除当前设备资料，将删除当前设备所有的相关记录，\n真的要删除当前设备“") +
        item.value(QStringLiteral("F_name")).toString() + QStringLiteral("”的相关资料吗？");
    // The && short-circuits, so declining the question skips the deletion. The list refreshes only
    // when the deletion, which is given the images folder, reports success.
    if (m_data.messages().ask(question) &&
        EquipmentStore(m_data.services()).deleteItem(id, m_data.folder().imagesFolder()))
        m_browser.model()->refreshRows();
}

void EquipmentCommands::clearImportedEmptyRows() {
    if (EquipmentStore(m_data.services()).clearEmptyRows())
        m_browser.model()->refreshRows();
}

QString EquipmentCommands::choosePath(const QString& title) {
    // When askPath is set it replaces the dialog entirely.
    if (askPath)
        return askPath(title);
    EnterCaptionDialog dialog(m_data, m_window);
    dialog.setPickVisible(true);
    return dialog.enterCaption(title);
}

void EquipmentCommands::changeSelectedPaths(EquipmentStore::PathColumn column) {
    const bool type = column == EquipmentStore::PathColumn::Type;
    // Confirmation comes before the path is chosen, so declining opens no dialog.
    if (!m_data.messages().ask(type ? QStringLiteral("真的要改变当前所选设备的设备类型吗？")
                                    : QStringLiteral("真的要改变当前所选设备的使用部门吗？")))
        return;
    const QString path = choosePath(type ? QStringLiteral("设备类型") : QStringLiteral("使用部门"));
    // A blank or whitespace-only answer counts as a cancel.
    if (path.trimmed().isEmpty())
        return;
    const QList<qint64> selected = m_browser.selectedIds();
    // Only the Done outcome reloads. The reload keeps the current id and the same selected ids,
    // and those still listed are selected again after the rebuild.
    if (EquipmentStore(m_data.services()).changePath(column, selected, path) == EquipmentStore::Outcome::Done)
        m_browser.reloadKeeping(m_browser.currentId(), selected);
}

void EquipmentCommands::openEditForm(EditMode mode) {
    // The form gets the browser as its cursor, so it can step through the list and reposition it
    // after a save. Tree-code picks open the tree code window over the main window.
    TfrmSETedit form(
        m_data, &m_browser,
        [this](TreeCodeKind kind, const QString& current) {
            return TreeCodeWindow::choose(m_data, kind, current, m_window);
        },
        m_window);
    form.showForm(mode);
}

void EquipmentCommands::sortList() {
    // A cancelled sort dialog returns no text and leaves the order unchanged.
    if (const std::optional<QString> text = TfrmRowArrangeGl::OpenSortDialog(*m_browser.grid()))
        m_browser.applySortText(*text);
}

void EquipmentCommands::chooseFields() {
    TFrmDispFieldXZ::ChooseGridFields(*m_browser.grid());
}

void EquipmentCommands::saveGridLayout() {
    if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        m_browser.saveLayout();
}

void EquipmentCommands::exportList() {
    GridExporter exporter(m_data.messages(), m_window);
    // The hook runs before the export, so it can redirect the exporter's folder or opener.
    if (configureExport)
        configureExport(exporter);
    exporter.exportList(m_data.db().address(), m_browser.orderedStatement(), m_browser.countStatement(),
                        m_browser.grid()->columns(), QStringLiteral("设备管理资料"), true);
}
