/*
 * Maintains one code tree or lets the operator choose a node in it. Each command reads the
 * selected node from TreeCodeView, asks the store for a new code or a change, and mirrors the
 * change into the view's model only when the store succeeds. Names come from m_askCaption, which
 * setCaptionAsker can replace. In choose mode, 确定, Return or Enter and a double click all go
 * through accept, which refuses the root; chooseCode then returns the selected node's path.
 * setMode has to run first: it loads the tree and sets m_kind, and without m_kind each command
 * returns at once.
 */
#include "codes/TreeCodeWindow.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "codes/EnterCaptionDialog.h"
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeView.h"
#include "common/FormPlacement.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Joins a parent path and a name: a parent path "A" and the name "B" give "A\B" before
// normalising.
const QString separator = QStringLiteral("\\");

// A node at level 0 is the root, which cannot be renamed, deleted, given a sibling or chosen.
bool isRoot(const QStandardItem* node) {
    return TreeCodeModel::level(node) == 0;
}

} // namespace

// The four command actions are built in the initializer list, so they exist before the context
// menu, the tool buttons and the shortcuts below use them.
TreeCodeWindow::TreeCodeWindow(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_store(dataModule.services()), m_tree(new TreeCodeView(this)),
      m_hint(new QLabel(
          QStringLiteral("    增加节点，需先选中左边框里的节点成灰色，然后才能选择增加同级节点或子节点"),
          this)),
      m_choicePanel(new QWidget(this)),
      m_addSibling(makeCommand(QStringLiteral("添加同类(&A)"), &TreeCodeWindow::add)),
      m_addChild(makeCommand(QStringLiteral("添加子类(&C)"), &TreeCodeWindow::addChild)),
      m_rename(makeCommand(QStringLiteral("修    改"), &TreeCodeWindow::rename)),
      m_delete(makeCommand(QStringLiteral("删除(包含子类)"), &TreeCodeWindow::remove)) {
    m_tree->setObjectName(QStringLiteral("tvTree"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    // Draws a line in the context menu between rename and delete.
    auto* separatorAction = new QAction(this);
    separatorAction->setSeparator(true);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_tree->addActions({m_addSibling, m_addChild, m_rename, separatorAction, m_delete});
    // Lets eventFilter take Return and Enter before the tree sees them.
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { nodeDoubleClicked(m_tree->codes().itemFromIndex(index)); });

    auto* commands = new QGroupBox(this);
    auto* commandLayout = new QVBoxLayout(commands);
    for (QAction* action : {m_addSibling, m_addChild, m_rename, m_delete}) {
        auto* button = new QToolButton(commands);
        // The button takes its action's caption and follows its enabled state.
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(28);
        commandLayout->addWidget(button);
    }
    commandLayout->addStretch();

    auto* choiceButtons = new QDialogButtonBox(m_choicePanel);
    QPushButton* ok = choiceButtons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    choiceButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // Accepted goes to this class's accept, which refuses the root; rejected closes at once.
    connect(choiceButtons, &QDialogButtonBox::accepted, this, &TreeCodeWindow::accept);
    connect(choiceButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* choiceLayout = new QHBoxLayout(m_choicePanel);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceLayout->addWidget(choiceButtons);
    // Stays hidden until chooseCode shows it, so in maintain mode there is no 确定 or 取消.
    m_choicePanel->setVisible(false);

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addWidget(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    layout->addLayout(body, 1);
    layout->addWidget(m_choicePanel);
    resize(520, 460);

    // The window sees these keys before its controls; each runs its command only while enabled.
    auto* renameKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(renameKey, &QShortcut::activated, m_rename, &QAction::trigger);
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    connect(deleteKey, &QShortcut::activated, m_delete, &QAction::trigger);

    // The default asker opens EnterCaptionDialog with the preset text; each command treats an
    // empty answer as cancelled.
    m_askCaption = [this](const QString& title, const QString& preset) {
        EnterCaptionDialog dialog(m_data, this);
        dialog.setText(preset);
        return dialog.enterCaption(title);
    };
}

QAction* TreeCodeWindow::makeCommand(const QString& caption, void (TreeCodeWindow::*command)()) {
    auto* action = new QAction(caption, this);
    connect(action, &QAction::triggered, this, command);
    return action;
}

void TreeCodeWindow::maintain(DataModule& dataModule, TreeCodeKind kind, QWidget* parent) {
    // The window lives on the stack and is destroyed as soon as exec returns.
    TreeCodeWindow window(dataModule, parent);
    window.setMode(Mode::Maintain, kind);
    FormPlacement::place(&window, FormPlacement::Screen);
    window.exec();
}

QString TreeCodeWindow::choose(DataModule& dataModule, TreeCodeKind kind, const QString& current,
                               QWidget* parent) {
    TreeCodeWindow window(dataModule, parent);
    window.setMode(Mode::Choose, kind);
    FormPlacement::place(&window, FormPlacement::Screen);
    return window.chooseCode(current);
}

void TreeCodeWindow::setMode(Mode mode, TreeCodeKind kind) {
    m_mode = mode;
    m_kind = kind;
    setWindowTitle(kind.caption());
    m_tree->load(m_store, kind);
    m_tree->expandRoot();
    // Making the root current gives the commands a node to act on before the operator clicks.
    m_tree->setCurrentIndex(m_tree->codes().root()->index());
}

QString TreeCodeWindow::chooseCode(const QString& current) {
    m_choicePanel->setVisible(true);
    // Kept for showEvent, which selects this path once the window is shown; exec blocks until
    // accept or reject.
    m_currentPath = current;
    if (exec() != QDialog::Accepted)
        return current;
    return selectedPath();
}

void TreeCodeWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Selection runs each time the window is shown, after the base class; focus then goes to the
    // tree so keys reach it.
    if (isChooseMode())
        selectPath(m_currentPath);
    m_tree->setFocus();
}

bool TreeCodeWindow::eventFilter(QObject* watched, QEvent* event) {
    // Return and Enter on the tree are swallowed in every mode: in choose mode they accept, in
    // maintain mode they do nothing.
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (isChooseMode())
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TreeCodeWindow::rootChoiceRefusedText() {
    return QStringLiteral("不能选择根节点！");
}

void TreeCodeWindow::accept() {
    const QStandardItem* node = selectedNode();
    // With no current node or the root current, the operator is told and the window stays open.
    if (!node || isRoot(node)) {
        m_data.messages().inform(rootChoiceRefusedText());
        return;
    }
    QDialog::accept();
}

void TreeCodeWindow::nodeDoubleClicked(QStandardItem* node) {
    // Null comes from a double click away from any item. In maintain mode a double click on a
    // non-root node does nothing.
    if (!node)
        return;
    if (isRoot(node)) {
        m_data.messages().inform(rootChoiceRefusedText());
        return;
    }
    if (isChooseMode()) {
        selectNode(node);
        accept();
    }
}

QString TreeCodeWindow::enterCaption(const QString& title, const QString& preset) {
    // Going through m_askCaption lets setCaptionAsker answer in place of the dialog.
    return m_askCaption(title, preset);
}

void TreeCodeWindow::add() {
    QStandardItem* node = selectedNode();
    if (!node || !m_kind)
        return;
    if (isRoot(node)) {
        m_data.messages().inform(QStringLiteral("不能增加根节点的同类节点，该节点只能增加子节点！"));
        return;
    }
    // The new code comes from nextCode with the selected node's code and a last argument of 1
    // (addChild passes 2); an empty code stops the command.
    const QString code = m_store.nextCode(TreeCodeModel::code(node), *m_kind, 1);
    if (code.isEmpty())
        return;
    const QString name = enterCaption(
        QStringLiteral("添加 %1 %2 同类").arg(TreeCodeModel::code(node), TreeCodeModel::name(node)));
    if (name.isEmpty())
        return;
    // A level-1 node's sibling sits under the root, so its path is the root path plus the name;
    // for deeper nodes nodePath(node, 2) is taken as the parent's path and the separator is added.
    const QString parentPath = TreeCodeModel::level(node) == 1 ? TreeCodeModel::rootPath()
                                                               : TreeCodeModel::nodePath(node, 2) + separator;
    const TreeCodeRow row{code, name, TreeCodeModel::normalisedPath(parentPath + name)};
    // The model changes only after the store insert succeeds, so the tree never shows a row the
    // store refused.
    if (!m_store.insert(row, *m_kind))
        return;
    m_tree->scrollTo(m_tree->codes().addSibling(node, row)->index());
}

void TreeCodeWindow::addChild() {
    QStandardItem* node = selectedNode();
    if (!node || !m_kind)
        return;
    const bool root = isRoot(node);
    // For the root, nextCode gets an empty code in place of a parent code.
    const QString code = m_store.nextCode(root ? QString() : TreeCodeModel::code(node), *m_kind, 2);
    if (code.isEmpty())
        return;
    const QString name = enterCaption(
        QStringLiteral("添加 %1 %2 子类").arg(TreeCodeModel::code(node), TreeCodeModel::name(node)));
    if (name.isEmpty())
        return;
    // Under the root the path is rootPath plus the name; otherwise it is the selected node's own
    // path, the separator, then the name.
    const QString parentPath = root ? TreeCodeModel::rootPath() : TreeCodeModel::path(node) + separator;
    const TreeCodeRow row{code, name, TreeCodeModel::normalisedPath(parentPath + name)};
    if (!m_store.insert(row, *m_kind))
        return;
    QStandardItem* added = m_tree->codes().addChild(node, row);
    // Expands the parent so the new child can be scrolled into view.
    m_tree->expand(node->index());
    m_tree->scrollTo(added->index());
}

void TreeCodeWindow::rename() {
    QStandardItem* node = selectedNode();
    if (!node || !m_kind)
        return;
    if (isRoot(node)) {
        m_data.messages().inform(QStringLiteral("根节点名称不能被修改！"));
        return;
    }
    const QString code = TreeCodeModel::code(node);
    // Read before asking, so both the store and the model are given the path being replaced.
    const QString oldPath = TreeCodeModel::nodePath(node, 1);
    const QString name =
        enterCaption(QStringLiteral("修改类别 %1 %2 子类").arg(code, TreeCodeModel::name(node)),
                     TreeCodeModel::name(node));
    if (name.isEmpty())
        return;
    const QString parentPath = TreeCodeModel::nodePath(node, 2);
    // A parent that, trimmed, equals rootPath gets rootPath directly followed by the name; any
    // other parent gets parent, separator, name.
    const QString newPath = TreeCodeModel::normalisedPath(parentPath.trimmed() == TreeCodeModel::rootPath()
                                                              ? TreeCodeModel::rootPath() + name
                                                              : parentPath + separator + name);
    // A change of letter case or of surrounding blanks alone is not saved.
    if (oldPath.trimmed().toLower() == newPath.trimmed().toLower())
        return;
    // Store first; the model is renamed only when the store succeeds.
    if (!m_store.rename(code, *m_kind, name, oldPath, newPath))
        return;
    m_tree->codes().rename(node, name, oldPath, newPath);
}

void TreeCodeWindow::remove() {
    QStandardItem* node = selectedNode();
    if (!node || !m_kind)
        return;
    if (isRoot(node)) {
        m_data.messages().inform(QStringLiteral("根节点不能被删除！"));
        return;
    }
    const QString code = TreeCodeModel::code(node);
    // A node with children gets a question about deleting all of them; a leaf is named by its code
    // and name.
    const QString question =
        node->hasChildren()
            ? QStringLiteral("此节点包含有子节点，真的要删除所有的子节点吗？")
            : QStringLiteral("真的要删除当前节点 “%1%2” 吗？").arg(code, TreeCodeModel::name(node));
    if (!m_data.messages().ask(question))
        return;
    // The node leaves the model only when the store removal by code succeeds.
    if (m_store.removeSubtree(code, *m_kind))
        m_tree->codes().removeNode(node);
}

bool TreeCodeWindow::selectPath(const QString& path) {
    const QList<QStandardItem*> found = m_tree->codes().nodesWithPath(path);
    for (QStandardItem* node : found) {
        selectNode(node);
        m_tree->expand(node->index());
    }
    // An empty list leaves the current node as it was, which after setMode is the root.
    return !found.isEmpty();
}

void TreeCodeWindow::selectNode(QStandardItem* node) {
    m_tree->setCurrentNode(node);
}

QStandardItem* TreeCodeWindow::selectedNode() const {
    return m_tree->currentNode();
}

QString TreeCodeWindow::selectedPath() const {
    const QStandardItem* node = selectedNode();
    return node ? TreeCodeModel::path(node) : QString();
}

QString TreeCodeWindow::hintText() const {
    return m_hint->text();
}

bool TreeCodeWindow::isChoicePanelVisible() const {
    // isHidden rather than isVisible, so the answer holds before the window itself is shown.
    return !m_choicePanel->isHidden();
}
