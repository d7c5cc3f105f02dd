#pragma once

#include "codes/TreeCodeKind.h"
#include "codes/TreeCodeStore.h"

#include <QDialog>

#include <functional>
#include <optional>

class DataModule;
class QAction;
class QLabel;
class QStandardItem;
class TreeCodeView;

// The code window: maintains the equipment types (mode 1) or the departments (mode 3) — add a
// sibling, add a child, rename, delete a subtree — and lets other windows choose a type (mode 2) or a
// department (mode 4). Created for one use.
class TreeCodeWindow : public QDialog {
    Q_OBJECT

public:
    // Asks for a node name: the dialog titled `title`, its box preset with `preset`; empty when
    // cancelled.
    using CaptionAsker = std::function<QString(const QString& title, const QString& preset)>;

    explicit TreeCodeWindow(DataModule& dataModule, QWidget* parent = nullptr);

    // Opens the window in a maintain mode (1 or 3) and returns when it is closed.
    static void maintain(DataModule& dataModule, int mode, QWidget* parent);
    // Opens the window in a choose mode (2 or 4): the chosen path, or `current` when cancelled.
    static QString choose(DataModule& dataModule, int mode, const QString& current, QWidget* parent);

    // Sets the mode (1 to 4), the caption and the kind and loads the tree with its root expanded.
    // Any other mode changes nothing and returns false.
    bool setMode(int mode);
    int mode() const { return m_mode; }
    bool isChooseMode() const { return m_mode == 2 || m_mode == 4; }

    // Shows the window modally with "确定" and "取消", the nodes with the current path selected: the
    // path of the node chosen with "确定", otherwise the current path unchanged.
    QString chooseCode(const QString& current);

    // The commands, acting on the selected node.
    void add();
    void addChild();
    void rename();
    void remove();

    // Selects every node whose path is the path, expanding each; the last one stays selected.
    // False when no node has the path.
    bool selectPath(const QString& path);
    void selectNode(QStandardItem* node);
    QStandardItem* selectedNode() const;
    // The path held by the selected node; empty when none is selected.
    QString selectedPath() const;
    // A double click on a node: chooses it in the choose modes; the root is refused in every mode.
    void nodeDoubleClicked(QStandardItem* node);

    TreeCodeView* tree() const { return m_tree; }
    QAction* addSiblingAction() const { return m_addSibling; }
    QAction* addChildAction() const { return m_addChild; }
    QAction* renameAction() const { return m_rename; }
    QAction* deleteAction() const { return m_delete; }
    QString hintText() const;
    bool isChoicePanelVisible() const;

    void setCaptionAsker(CaptionAsker asker) { m_askCaption = std::move(asker); }

    // "确定" in the choose modes: refuses the root.
    void accept() override;

    static QString rootChoiceRefusedText();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* makeCommand(const QString& caption, void (TreeCodeWindow::*command)());
    QString enterCaption(const QString& title, const QString& preset = {});

    DataModule& m_data;
    TreeCodeStore m_store;
    TreeCodeView* m_tree;
    QLabel* m_hint;
    QWidget* m_choicePanel;
    QAction* m_addSibling;
    QAction* m_addChild;
    QAction* m_rename;
    QAction* m_delete;
    int m_mode = 0;
    std::optional<TreeCodeKind> m_kind;
    QString m_currentPath;
    CaptionAsker m_askCaption;
};
