#pragma once

#include <QHash>
#include <QIcon>

// The pictures of code-tree nodes, drawn by the program itself: the root, a level-1 node with
// children, any other node, and any other node while it is selected. Icons are made once per
// object and kept.
class TreeNodeImages {
public:
    enum Image { Root = 0, Folder = 1, Leaf = 2, SelectedLeaf = 3 };

    // An icon that shows the first image normally and the second while the node is selected.
    QIcon icon(int normal, int selected) const;
    // The image alone.
    static QPixmap pixmap(int image, int size);

private:
    mutable QHash<int, QIcon> m_icons;
};
