#pragma once

#include "codes/TreeCodeRow.h"
#include "codes/TreeNodeImages.h"

#include <QList>
#include <QStandardItemModel>

// A code tree as the views show it. The first top-level item is the root (code "000", path "\\",
// named after the kind); every t_treecode row of the kind is an item below it. Each item holds its
// node data in the roles below and shows its name; items are not editable in place.
//
// Paths are two backslashes followed by the names from level 1 down to the node, separated by one
// backslash.
class TreeCodeModel : public QStandardItemModel {
    Q_OBJECT

public:
    enum Role {
        CodeLengthRole = Qt::UserRole + 1, // 0 for the root
        CodeRole,
        NameRole,
        PathRole,
        ExpandRole,        // true for level-1 nodes as loaded: a view showing the tree expands them
        ImageRole,         // TreeNodeImages image of the node when not selected
        SelectedImageRole, // ... and when selected
    };

    explicit TreeCodeModel(QObject* parent = nullptr);

    // Replaces the contents by the root and the rows, which must come in code order. The hierarchy is
    // rebuilt from the code lengths alone: a row whose code is longer than the one before becomes its
    // child (however much longer), a row of the same length its sibling, and a shorter row goes to the
    // nearest node above with a shorter code.
    void load(const QString& rootCaption, const QList<TreeCodeRow>& rows);

    QStandardItem* root() const;

    // Adds the row as the last sibling or the last child of the node; returns the new item.
    QStandardItem* addSibling(QStandardItem* node, const TreeCodeRow& row);
    QStandardItem* addChild(QStandardItem* node, const TreeCodeRow& row);
    // Gives the node its new name and path; the paths of the nodes below it that are at or below the
    // old path start with the new path instead.
    void rename(QStandardItem* node, const QString& name, const QString& oldPath, const QString& newPath);
    // Removes the node with everything below it.
    void removeNode(QStandardItem* node);

    // Every node whose stored path is exactly the path, in the order the tree shows them.
    QList<QStandardItem*> nodesWithPath(const QString& path) const;

    // 0 for the root, 1 for its children, ...
    static int level(const QStandardItem* node);
    static int codeLength(const QStandardItem* node);
    static QString code(const QStandardItem* node);
    static QString name(const QStandardItem* node);
    static QString path(const QStandardItem* node);

    // The path of the node (which = 1) or of its parent (which = 2), made from the names the tree
    // holds rather than from stored paths. The root's path is "\\".
    static QString nodePath(const QStandardItem* node, int which);
    // The path with every run of three backslashes replaced by two, as new paths are stored.
    static QString normalisedPath(const QString& path);
    // "\\", the path of the root.
    static QString rootPath();
    // True when the path is the top path itself or lies below it (begins with it and a backslash).
    static bool isAtOrBelow(const QString& path, const QString& top);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static QStandardItem* makeItem(const TreeCodeRow& row, int codeLength);
    static int normalImage(const QStandardItem* node);
    static int selectedImage(const QStandardItem* node);
    void imagesMayHaveChanged(QStandardItem* node);

    TreeNodeImages m_images;
};
