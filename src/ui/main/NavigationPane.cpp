/*
 * Builds the left navigation pane as a tab widget with two pages. The first is a value list filled
 * from the code list of the chosen list type; the second is a splitter holding the equipment-type
 * tree above the department tree. Each operator action there ends in refreshRequested: choosing a
 * row, changing the type, pressing refresh or double-clicking a tree. The receiver then reads
 * typePath, departmentPath, listType and listValue to build its filter. The m_fillingValues flag
 * is shared by fillValueList and the currentCellChanged handler, so rows set by code do not send a
 * refresh of their own.
 */
#include "main/NavigationPane.h"

#include "app/CommandRegistry.h"
#include "app/DataModule.h"
#include "codes/CodeListStore.h"
#include "codes/TFrmCodeMan.h"
#include "codes/TreeCodeKind.h"
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeStore.h"
#include "codes/TreeCodeView.h"
#include "codes/TreeCodeWindow.h"
#include "equipment/EquipmentQuery.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItem>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Stacks the content under a one-line heading with no margins or spacing. The content gets stretch
// 1, so it takes all the height the heading leaves.
QWidget* titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* heading = new QLabel(title, box);
    heading->setStyleSheet(
        QStringLiteral("padding: 3px; background: palette(mid); color: palette(bright-text);"));
    layout->addWidget(heading);
    layout->addWidget(content, 1);
    return box;
}

// Level 0 is the root node, which stands for the whole tree. Selecting it therefore means no
// restriction and gives the same empty path as having no selection.
QString selectedPath(const TreeCodeView* tree) {
    const QStandardItem* node = tree->currentNode();
    if (!node || TreeCodeModel::level(node) == 0)
        return {};
    return TreeCodeModel::path(node);
}

} // namespace

NavigationPane::NavigationPane(DataModule& dataModule, QWidget* parent)
    : QTabWidget(parent), m_data(dataModule), m_values(new QTableWidget(0, 2, this)),
      m_listType(new QComboBox(this)), m_typeTree(new TreeCodeView(this)),
      m_deptTree(new TreeCodeView(this)) {
    setTabPosition(QTabWidget::South);
    addTab(buildValuePage(), QStringLiteral(" 项    目 "));
    addTab(buildTreePage(), QStringLiteral(" 类    型 "));
    setMinimumWidth(150);
}

QWidget* NavigationPane::buildValuePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    m_values->verticalHeader()->hide();
    m_values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_values->setSelectionMode(QAbstractItemView::SingleSelection);
    m_values->horizontalHeader()->setStretchLastSection(true);
    // Column 0 holds only the row number (0 for "全部"), so it is kept narrow while the last column
    // stretches over the rest.
    m_values->setColumnWidth(0, 36);
    m_values->verticalHeader()->setDefaultSectionSize(22);
    layout->addWidget(m_values, 1);
    for (const EquipmentQuery::ListType& type : EquipmentQuery::listTypes())
        m_listType->addItem(type.caption);
    layout->addWidget(m_listType);
    auto* refresh = new QPushButton(QStringLiteral("刷新列表"), page);
    layout->addWidget(refresh);

    // The cell arguments are ignored and only the flag is checked. Any current-cell change made
    // outside fillValueList, including one from clickValueRow, therefore asks for a refresh.
    connect(m_values, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_fillingValues)
            Q_EMIT refreshRequested();
    });
    // setListType with an unknown caption sets index -1 and lands here too. The lookup in
    // fillValueList then finds no type, and the list holds only the "全部" row.
    connect(m_listType, &QComboBox::currentIndexChanged, this, &NavigationPane::fillValueList);
    connect(refresh, &QPushButton::clicked, this, &NavigationPane::fillValueList);
    return page;
}

QWidget* NavigationPane::buildTreePage() {
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(titled(QStringLiteral("设备类型"), m_typeTree, splitter));
    splitter->addWidget(titled(QStringLiteral("使用部门"), m_deptTree, splitter));
    connect(m_typeTree, &QTreeView::doubleClicked, this, &NavigationPane::refreshRequested);
    connect(m_deptTree, &QTreeView::doubleClicked, this, &NavigationPane::refreshRequested);
    return splitter;
}

void NavigationPane::registerCommands(CommandRegistry& commands) {
    const QString file = QStringLiteral("文件");
    commands.add(CommandId::CodeLists, RightCode::Options, QStringLiteral("选项..."), file, this,
                 [this] { TFrmCodeMan::open(m_data, window()); });
    commands.add(CommandId::EquipmentTypes, RightCode::EquipmentTypes, QStringLiteral("设备类型"), file, this,
                 [this] {
                     TreeCodeWindow::maintain(m_data, TreeCodeKind(TreeCodeKind::EquipmentType), window());
                     // The tree is read again once the maintenance window has returned, and the
                     // list is rebuilt because the selected node's path may have changed.
                     loadTypeTree();
                     Q_EMIT refreshRequested();
                 });
    commands.add(CommandId::Departments, RightCode::Departments, QStringLiteral("部门机构"), file, this,
                 [this] {
                     TreeCodeWindow::maintain(m_data, TreeCodeKind(TreeCodeKind::Department), window());
                     // After department maintenance the root is captioned "部门机构", whereas
                     // loadTrees defaults to the caption declared in the header.
                     loadDepartmentTree(QStringLiteral("部门机构"));
                     Q_EMIT refreshRequested();
                 });
}

void NavigationPane::loadTrees(const QString& departmentRoot) {
    loadTypeTree();
    loadDepartmentTree(departmentRoot);
}

void NavigationPane::loadTypeTree() {
    TreeCodeStore store(m_data.services());
    m_typeTree->load(store, TreeCodeKind(TreeCodeKind::EquipmentType));
    m_typeTree->expandRoot();
}

void NavigationPane::loadDepartmentTree(const QString& rootCaption) {
    TreeCodeStore store(m_data.services());
    m_deptTree->load(store, TreeCodeKind(TreeCodeKind::Department));
    // item(0) is the top row of the tree's model, its root. When the store returned nothing, no
    // caption is set.
    if (QStandardItem* root = m_deptTree->codes().item(0))
        root->setText(rootCaption);
    m_deptTree->expandRoot();
}

void NavigationPane::fillValueList() {
    const EquipmentQuery::ListType* type = EquipmentQuery::listType(m_listType->currentText());
    QStringList names;
    // An unknown type leaves names empty, giving a list of only "全部" and an empty column title.
    if (type)
        CodeListStore::fillChoices(m_data.services(), type->codeList, names);
    // First phase: only row 0, "全部" with number "0", is made current. The flag is raised while the
    // cell is set, so its currentCellChanged sends nothing.
    m_fillingValues = true;
    m_values->clearContents();
    m_values->setRowCount(1);
    m_values->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
    m_values->setItem(0, 1, new QTableWidgetItem(QStringLiteral("全部")));
    m_values->setCurrentCell(0, 1);
    m_fillingValues = false;
    // The single refresh goes out while "全部" is current, so listValue returns empty and the list
    // is rebuilt with no value restriction.
    Q_EMIT refreshRequested();
    // Second phase: setRowCount grows the table without touching row 0, so "全部" stays current
    // while the values are appended. For example, three names give four rows numbered 0 to 3.
    m_fillingValues = true;
    m_values->setHorizontalHeaderLabels({QString(), type ? type->valueTitle : QString()});
    m_values->setRowCount(static_cast<int>(names.size()) + 1);
    for (int i = 0; i < names.size(); ++i) {
        m_values->setItem(i + 1, 0, new QTableWidgetItem(QString::number(i + 1)));
        m_values->setItem(i + 1, 1, new QTableWidgetItem(names.at(i)));
    }
    m_fillingValues = false;
}

QString NavigationPane::typePath() const {
    return selectedPath(m_typeTree);
}

QString NavigationPane::departmentPath() const {
    return selectedPath(m_deptTree);
}

QString NavigationPane::listType() const {
    return m_listType->currentText();
}

void NavigationPane::setListType(const QString& caption) {
    m_listType->setCurrentIndex(m_listType->findText(caption));
}

QString NavigationPane::listValue() const {
    const int row = m_values->currentRow();
    // Row 0 is "全部" and -1 means no current row; both give the empty value, meaning no
    // restriction.
    if (row <= 0 || !m_values->item(row, 1))
        return {};
    return m_values->item(row, 1)->text();
}

// The flag is clear here, so a real change of current cell emits refreshRequested. If that cell is
// already current, Qt sends no change signal and no refresh happens.
void NavigationPane::clickValueRow(int row) {
    m_values->setCurrentCell(row, 1);
}
