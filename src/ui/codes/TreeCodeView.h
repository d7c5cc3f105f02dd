#pragma once

#include <QTreeView>

class QStandardItem;
class TreeCodeKind;
class TreeCodeModel;
class TreeCodeStore;

// A tree view that shows one code tree (equipment types or departments) with its node pictures.
// Names cannot be edited in place.
class TreeCodeView : public QTreeView {
    Q_OBJECT

public:
    explicit TreeCodeView(QWidget* parent = nullptr);

    TreeCodeModel& codes() const { return *m_codes; }

    // Replaces the tree by the root and every node of the kind. Level-1 nodes come out expanded; the
    // root stays as it was left for the caller to expand. False when the rows could not be read.
    bool load(TreeCodeStore& store, const TreeCodeKind& kind);
    void expandRoot();

    // The selected node, or null.
    QStandardItem* currentNode() const;
    // Selects the node and shows it, expanding the nodes above it.
    void setCurrentNode(QStandardItem* node);

private:
    TreeCodeModel* m_codes;
};
