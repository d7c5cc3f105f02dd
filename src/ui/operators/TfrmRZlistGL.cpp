/*
 * A work-log browser. The date, operator and type filters form a WorkLogFilter for
 * WorkLogListModel, which the DataGrid shows read-only. query() saves the filter and the largest
 * matching key in m_listed and m_lastKey, and clear() deletes by that saved pair, so rows written
 * after the query stay. Clear and export are enabled only after a query, because both depend on
 * that saved state. The grid takes the designed columns, replaced by a stored layout under
 * layoutName when one exists, and its context menu can choose fields or save the layout.
 */
#include "operators/TfrmRZlistGL.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/Product.h"
#include "common/CheckedDateEdit.h"
#include "common/DataGrid.h"
#include "common/FilledComboBox.h"
#include "common/FormPlacement.h"
#include "common/GridExporter.h"
#include "common/GridPrinter.h"
#include "common/TFrmDispFieldXZ.h"
#include "db/SortOrder.h"
#include "grid/GridLayoutCatalog.h"
#include "grid/GridLayoutStore.h"
#include "operators/WorkLogListModel.h"
#include "operators/WorkLogQuery.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TfrmRZlistGL::TfrmRZlistGL(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_from(new CheckedDateEdit(this)), m_to(new CheckedDateEdit(this)),
      m_operator(new FilledComboBox(
          [&dataModule](QStringList& items) {
              // The operator list comes from the distinct nonblank operator names in the log, so
              // it offers only names that have entries.
              dataModule.services().fillList(
                  items, QStringLiteral("select distinct F_EmpName from LogRec where F_EmpName <> ''"));
          },
          this)),
      m_type(new FilledComboBox(
          [&dataModule](QStringList& items) {
              // In the same way, the type list offers only event types that have already been
              // logged.
              dataModule.services().fillList(
                  items, QStringLiteral("select distinct F_OperType from LogRec where F_OperType <> ''"));
          },
          this)),
      m_grid(new DataGrid(this)), m_model(new WorkLogListModel(dataModule.db(), this)),
      m_count(new QLabel(this)) {
    setWindowTitle(QStringLiteral("工作日志管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action is collected in m_actions so action() can find it by caption later; the returned
    // pointer lets the caller adjust the action it just made.
    const auto addAction = [&](const QString& caption, QStyle::StandardPixmap icon, const QKeySequence& key,
                               std::function<void()> run) {
        QAction* action = toolBar->addAction(style()->standardIcon(icon), caption);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, std::move(run));
        m_actions << action;
        return action;
    };
    addAction(QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::Key_Q),
              [this] { query(); });
    addAction(QStringLiteral("清除"), QStyle::SP_TrashIcon, {}, [this] { clear(); });
    toolBar->addSeparator();
    // Navigation clamps the target into the row range. With 10 rows, for example, 后项 on row 9 asks
    // for row 10 and stays on row 9. With no rows, nothing happens.
    const auto move = [this](int row) {
        if (m_model->rowCount() > 0)
            m_grid->setCurrentSourceRow(std::clamp(row, 0, m_model->rowCount() - 1));
    };
    addAction(QStringLiteral("首项"), QStyle::SP_MediaSkipBackward, QKeySequence(Qt::Key_Home),
              [=] { move(0); });
    addAction(QStringLiteral("前项"), QStyle::SP_MediaSeekBackward, QKeySequence(Qt::Key_PageUp),
              [=, this] { move(m_grid->currentSourceRow() - 1); });
    addAction(QStringLiteral("后项"), QStyle::SP_MediaSeekForward, QKeySequence(Qt::Key_PageDown),
              [=, this] { move(m_grid->currentSourceRow() + 1); });
    addAction(QStringLiteral("末项"), QStyle::SP_MediaSkipForward, QKeySequence(Qt::Key_End),
              [=, this] { move(m_model->rowCount() - 1); });
    toolBar->addSeparator();
    addAction(QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView, {}, [this] { printPreview(); });
    addAction(QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, {}, [] {})->setEnabled(false);
    addAction(QStringLiteral("导出"), QStyle::SP_DialogSaveButton, {}, [this] { exportList(); });
    toolBar->addSeparator();
    addAction(QStringLiteral("退出"), QStyle::SP_DialogCloseButton, {}, [this] { reject(); });
    // Both stay disabled until query() has set m_listed and m_lastKey, which clear() and
    // exportList() use.
    action(QStringLiteral("清除"))->setEnabled(false);
    action(QStringLiteral("导出"))->setEnabled(false);

    const QDate today = m_data.clock().today();
    // The default range runs from the first day of the current month to today; on the 17th, for
    // example, it covers days 1 to 17.
    m_from->setValue(QDate(), QDate(today.year(), today.month(), 1));
    m_to->setValue(QDate(), today);
    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("操作日期："), this), 0, 0);
    filters->addWidget(new QLabel(QStringLiteral("自"), this), 0, 1);
    filters->addWidget(m_from, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("至"), this), 0, 3);
    filters->addWidget(m_to, 0, 4);
    filters->addWidget(new QLabel(QStringLiteral("操 作 员："), this), 1, 0);
    filters->addWidget(m_operator, 1, 1, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("操作类型："), this), 1, 3);
    filters->addWidget(m_type, 1, 4);
    filters->setColumnStretch(5, 1);

    // The designed columns go in first, so the grid is usable even when no stored layout exists; a
    // stored layout then replaces them.
    m_grid->setColumns(GridLayoutCatalog::designed(QString::fromLatin1(layoutName)));
    if (const std::optional<GridColumns> stored =
            GridLayoutStore(m_data.services()).load(QString::fromLatin1(layoutName)))
        m_grid->setColumns(*stored);
    m_grid->setReadOnly(true);
    m_grid->setSourceModel(m_model);
    connect(m_grid, &DataGrid::titleClicked, this, [this](int column) {
        // cycleSort moves the column's sort marker on and returns it as text. Only the first
        // parsed key reaches the model, so the list sorts by one field at a time.
        const QList<SortOrder::Key> keys = SortOrder::parse(m_grid->cycleSort(column));
        if (!keys.isEmpty())
            m_model->setSort(keys.first().field,
                             keys.first().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    // The count label is updated on each rebuild of the model.
    connect(m_model, &WindowedListModel::rebuilt, this, &TfrmRZlistGL::updateCount);
    // Each failed read shows the open-failed message.
    connect(m_model, &WindowedListModel::failed, this,
            [this] { m_data.messages().error(DataServices::openFailedText()); });
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("显示字段列表"), this,
                    [this] { TFrmDispFieldXZ::ChooseGridFields(*m_grid); });
    menu->addAction(QStringLiteral("保存当前设置"), this, &TfrmRZlistGL::saveLayout);
    // The menu is built once and shown at the clicked point, mapped from viewport coordinates to
    // screen coordinates.
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& pos) { menu->popup(m_grid->view()->viewport()->mapToGlobal(pos)); });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_count, 1);
    status->addPermanentWidget(new QLabel(Product::companyBanner() + QStringLiteral("  "), this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    auto* filterArea = new QWidget(this);
    filterArea->setLayout(filters);
    layout->addWidget(filterArea);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);

    resize(900, 600);
    FormPlacement::place(this, FormPlacement::Screen);
}

// The grid goes first: it must not react to its source model going away.
TfrmRZlistGL::~TfrmRZlistGL() {
    delete m_grid;
}

QAction* TfrmRZlistGL::action(const QString& caption) const {
    // Looks an action up by its visible text and returns null when none matches. The callers in
    // this file use the result without a check, so the captions they pass must match those added
    // in the constructor.
    for (QAction* action : m_actions) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

QString TfrmRZlistGL::countText() const {
    return m_count->text();
}

WorkLogFilter TfrmRZlistGL::currentFilter() const {
    // Both combo boxes give their edit text, so free text works as well as a chosen item.
    return {m_from->value(), m_to->value(), m_operator->currentText(), m_type->currentText()};
}

void TfrmRZlistGL::query() {
    action(QStringLiteral("清除"))->setEnabled(true);
    action(QStringLiteral("导出"))->setEnabled(true);
    m_listed = currentFilter();
    // What "清除" may delete: the rows of this query, not those written after it.
    const std::optional<qint64> last = WorkLogQuery::lastKey(m_data.db(), m_listed);
    if (!last) {
        m_data.messages().error(DataServices::openFailedText());
        return;
    }
    // The key is taken when the query runs; clear() later deletes only up to it.
    m_lastKey = *last;
    // A new filter starts with no sorted column marked in the header.
    m_grid->clearSortMarker();
    m_model->setFilter(m_listed);
}

void TfrmRZlistGL::updateCount() {
    // For example, 250 rows in the model show as 记录数/250.
    m_count->setText(QStringLiteral("记录数/") + QString::number(m_model->rowCount()));
}

bool TfrmRZlistGL::clear() {
    if (!m_data.messages().ask(QStringLiteral("真的要清除当前所有工作日志记录吗？")))
        return false;
    // The delete uses the filter and key saved by the last query, not the boxes as they are now,
    // so changing a filter after a query does not change what is deleted.
    const std::optional<qint64> deleted = WorkLogQuery::clear(m_data.db(), m_listed, m_lastKey);
    if (!deleted) {
        m_data.messages().error(DataServices::deleteFailedText());
        return false;
    }
    // The model reads its rows again under the same filter, so the grid reflects the delete.
    m_model->refreshRows();
    return true;
}

void TfrmRZlistGL::printPreview() {
    // An empty list opens no preview.
    if (m_model->rowCount() == 0)
        return;
    GridPrinter::preview(*m_model, m_grid->columns(), QStringLiteral("工作日志列表"), QStringLiteral("date"),
                         QString(), m_data.clock().today(), m_data.messages(), this);
}

void TfrmRZlistGL::exportList() {
    GridExporter exporter(m_data.messages(), this);
    if (configureExport)
        configureExport(exporter);
    // The export runs the model's last statement again instead of reading rows from the grid, so
    // it covers every listed row. The appended ORDER BY keeps the grid's order, and the count
    // query wraps the same text and parameters.
    const SqlStatement& list = m_model->lastStatement();
    exporter.exportList(m_data.db().address(),
                        {list.text + QStringLiteral(" ORDER BY ") + m_model->orderBy(), list.params},
                        {QStringLiteral("SELECT count(*) FROM (%1) AS listed").arg(list.text), list.params},
                        m_grid->columns(), QStringLiteral("工作日志列表"), true);
}

void TfrmRZlistGL::saveLayout() {
    // The stored layout for layoutName is overwritten only after the operator agrees; the next
    // time this window opens, it loads that layout.
    if (m_data.messages().ask(QStringLiteral("真的要保存当前网格设置吗？")))
        GridLayoutStore(m_data.services()).save(QString::fromLatin1(layoutName), m_grid->columns());
}
