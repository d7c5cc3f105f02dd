#include "codes/TreeCodeModel.h"

namespace {

const QChar separator = QLatin1Char('\\');

// Depth-first over the whole subtree, the node itself first, comparing stored paths exactly.
void collectWithPath(QStandardItem* node, const QString& path, QList<QStandardItem*>& found) {
    if (TreeCodeModel::path(node) == path)
        found.append(node);
    for (int row = 0; row < node->rowCount(); ++row)
        collectWithPath(node->child(row), path, found);
}

// Rewrites the oldPath prefix of each descendant; e.g. old \\A and new \\B turn \\A\x into \\B\x,
// while \\AB keeps its path. Children of a node left unchanged are still visited.
void rewriteBelow(QStandardItem* node, const QString& oldPath, const QString& newPath) {
    for (int row = 0; row < node->rowCount(); ++row) {
        QStandardItem* child = node->child(row);
        const QString path = TreeCodeModel::path(child);
        if (TreeCodeModel::isAtOrBelow(path, oldPath))
            child->setData(newPath + path.mid(oldPath.size()), TreeCodeModel::PathRole);
        rewriteBelow(child, oldPath, newPath);
    }
}

} // namespace

TreeCodeModel::TreeCodeModel(QObject* parent) : QStandardItemModel(parent) {}

// Items cannot be edited in a view; names change through rename(). The stored code length decides
// nesting in load().
QStandardItem* TreeCodeModel::makeItem(const TreeCodeRow& row, int codeLength) {
    auto* item = new QStandardItem(row.name);
    item->setEditable(false);
    item->setData(codeLength, CodeLengthRole);
    item->setData(row.code, CodeRole);
    item->setData(row.name, NameRole);
    item->setData(row.path, PathRole);
    return item;
}

void TreeCodeModel::load(const QString& rootCaption, const QList<TreeCodeRow>& rows) {
    clear();
    // The root gets code length 0 so that the parent search below always stops at it.
    QStandardItem* top = makeItem({QStringLiteral("000"), rootCaption, rootPath()}, 0);
    QStandardItem* current = top;
    for (const TreeCodeRow& row : rows) {
        const int length = row.code.size();
        QStandardItem* parent = current;
        // Walks up from the last item placed to the nearest item with a shorter code, which
        // becomes the parent; e.g. codes 01, 0101, 010101, 02 put 0101 under 01, 010101 under
        // 0101, and 02 back under the root.
        while (parent != top && codeLength(parent) >= length)
            parent = parent->parent();
        QStandardItem* item = makeItem(row, length);
        // Marks the first-level items to be shown expanded.
        if (parent == top)
            item->setData(true, ExpandRole);
        parent->appendRow(item);
        current = item;
    }
    // The root is added only after its subtree is built, leaving the model one top-level row.
    appendRow(top);
}

QStandardItem* TreeCodeModel::root() const {
    // The single top-level row that load() added; null before any load().
    return item(0);
}

QStandardItem* TreeCodeModel::addSibling(QStandardItem* node, const TreeCodeRow& row) {
    // The node must be below the root, since a top-level item has no parent item to add to.
    return addChild(node->parent(), row);
}

QStandardItem* TreeCodeModel::addChild(QStandardItem* node, const TreeCodeRow& row) {
    QStandardItem* item = makeItem(row, row.code.size());
    node->appendRow(item);
    // The parent's image can turn from leaf to folder with its first child, so its decoration is
    // refreshed.
    imagesMayHaveChanged(node);
    return item;
}

void TreeCodeModel::rename(QStandardItem* node, const QString& name, const QString& oldPath,
                           const QString& newPath) {
    node->setText(name);
    // The text and NameRole are kept in step; the node takes newPath whole, while descendants are
    // rewritten by prefix.
    node->setData(name, NameRole);
    node->setData(newPath, PathRole);
    rewriteBelow(node, oldPath, newPath);
}

void TreeCodeModel::removeNode(QStandardItem* node) {
    QStandardItem* parent = node->parent();
    // A top-level item has no parent item and is removed from the model itself.
    if (!parent) {
        removeRow(node->row());
        return;
    }
    parent->removeRow(node->row());
    // Losing a child can turn the parent's folder image back into a leaf.
    imagesMayHaveChanged(parent);
}

void TreeCodeModel::imagesMayHaveChanged(QStandardItem* node) {
    const QModelIndex index = node->index();
    // Only the image roles are signalled, because data() computes them instead of storing them.
    Q_EMIT dataChanged(index, index, {Qt::DecorationRole, ImageRole, SelectedImageRole});
}

QList<QStandardItem*> TreeCodeModel::nodesWithPath(const QString& path) const {
    QList<QStandardItem*> found;
    for (int row = 0; row < rowCount(); ++row)
        collectWithPath(item(row), path, found);
    return found;
}

int TreeCodeModel::level(const QStandardItem* node) {
    int level = 0;
    // Counts ancestors: the root is level 0 and its children are level 1.
    for (const QStandardItem* up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

int TreeCodeModel::codeLength(const QStandardItem* node) {
    return node->data(CodeLengthRole).toInt();
}

QString TreeCodeModel::code(const QStandardItem* node) {
    return node->data(CodeRole).toString();
}

QString TreeCodeModel::name(const QStandardItem* node) {
    return node->data(NameRole).toString();
}

QString TreeCodeModel::path(const QStandardItem* node) {
    return node->data(PathRole).toString();
}

QString TreeCodeModel::nodePath(const QStandardItem* node, int which) {
    // which == 2 builds the parent's path, any other value the node's own. Names are joined from
    // level 1 down, e.g. B under A under the root gives \\A\B; a start at level 0 gives the root
    // path.
    const QStandardItem* start = which == 2 ? node->parent() : node;
    if (!start || level(start) == 0)
        return rootPath();
    QString path;
    for (const QStandardItem* up = start; up && level(up) >= 1; up = up->parent())
        path.prepend(separator + name(up));
    return separator + path;
}

QString TreeCodeModel::normalisedPath(const QString& path) {
    // Each run of three backslashes becomes the root path; e.g. \\\A becomes \\A.
    return QString(path).replace(QStringLiteral("\\\\\\"), rootPath());
}

QString TreeCodeModel::rootPath() {
    return QStringLiteral("\\\\");
}

bool TreeCodeModel::isAtOrBelow(const QString& path, const QString& top) {
    // The character after the prefix must be the separator, so \\Ab is not below \\A; once
    // equality is ruled out, startsWith() means the path is longer than top and that index exists.
    return path == top || (path.startsWith(top) && path.at(top.size()) == separator);
}

int TreeCodeModel::normalImage(const QStandardItem* node) {
    // The root has the root image; a level-1 node has a folder image when it has children and a
    // leaf image otherwise; every deeper node has a leaf image, even with children.
    switch (level(node)) {
    case 0:
        return TreeNodeImages::Root;
    case 1:
        return node->hasChildren() ? TreeNodeImages::Folder : TreeNodeImages::Leaf;
    default:
        return TreeNodeImages::Leaf;
    }
}

int TreeCodeModel::selectedImage(const QStandardItem* node) {
    const int image = normalImage(node);
    // Only the leaf image has a separate selected form.
    return image == TreeNodeImages::Leaf ? TreeNodeImages::SelectedLeaf : image;
}

QVariant TreeCodeModel::data(const QModelIndex& index, int role) const {
    // Other roles read the stored item data; the image roles are computed from the node's current
    // place in the tree.
    if (role != Qt::DecorationRole && role != ImageRole && role != SelectedImageRole)
        return QStandardItemModel::data(index, role);
    const QStandardItem* node = itemFromIndex(index);
    if (!node)
        return {};
    if (role == ImageRole)
        return normalImage(node);
    if (role == SelectedImageRole)
        return selectedImage(node);
    // The decoration is an icon that m_images builds from both the normal and the selected image
    // number.
    return m_images.icon(normalImage(node), selectedImage(node));
}
