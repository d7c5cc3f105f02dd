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

// The code window of one tree, the equipment types or the departments: maintains it — add a sibling,
// add a child, rename, delete a subtree — or lets another window choose one of its nodes. Created for
// one use.
class TreeCodeWindow : public QDialog {
    Q_OBJECT

public:
    // Asks for a node name: the dialog titled `title`, its box preset with `preset`; empty when
    // cancelled.
    using CaptionAsker = std::function<QString(const QString& title, const QString& preset)>;

    // What the window is opened for.
    enum class Mode { Maintain, Choose };
    // Lets the operator choose a node of the tree of that kind: the chosen path, or `current` when
    // cancelled. The forms that fill a type or department box take one (tests answer instead).
    using Chooser = std::function<QString(TreeCodeKind kind, const QString& current)>;

    explicit TreeCodeWindow(DataModule& dataModule, QWidget* parent = nullptr);

    // Opens the window to maintain the tree and returns when it is closed.
    static void maintain(DataModule& dataModule, TreeCodeKind kind, QWidget* parent);
    // Opens the window to choose a node: the chosen path, or `current` when cancelled.
    static QString choose(DataModule& dataModule, TreeCodeKind kind, const QString& current, QWidget* parent);

    // Sets the mode, the caption and the kind and loads the tree with its root expanded.
    void setMode(Mode mode, TreeCodeKind kind);
    Mode mode() const { return m_mode; }
    bool isChooseMode() const { return m_mode == Mode::Choose; }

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
    Mode m_mode = Mode::Maintain;
    std::optional<TreeCodeKind> m_kind;
    QString m_currentPath;
    CaptionAsker m_askCaption;
};
