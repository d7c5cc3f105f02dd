/*
 * Shows one code tree kept in the view's own TreeCodeModel, which the store fills on load; nothing
 * can be edited in place. After a load, each child of the root whose ExpandRole data is true is
 * expanded, and setCurrentNode opens each ancestor before selecting, so the node is visible.
 */
#include "codes/TreeCodeView.h"

#include "codes/TreeCodeKind.h"
#include "codes/TreeCodeModel.h"
#include "codes/TreeCodeStore.h"

TreeCodeView::TreeCodeView(QWidget* parent) : QTreeView(parent), m_codes(new TreeCodeModel(this)) {
    setModel(m_codes);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
}

bool TreeCodeView::load(TreeCodeStore& store, const TreeCodeKind& kind) {
    // The expansion pass below runs whether or not the store load succeeded; its result is
    // returned only after.
    const bool ok = store.load(*m_codes, kind);
    const QStandardItem* root = m_codes->root();
    for (int row = 0; row < root->rowCount(); ++row) {
        const QStandardItem* node = root->child(row);
        if (node->data(TreeCodeModel::ExpandRole).toBool())
            setExpanded(node->index(), true);
    }
    return ok;
}

void TreeCodeView::expandRoot() {
    expand(m_codes->root()->index());
}

QStandardItem* TreeCodeView::currentNode() const {
    return m_codes->itemFromIndex(currentIndex());
}

void TreeCodeView::setCurrentNode(QStandardItem* node) {
    // Walks up from the node's parent to the top, expanding each level.
    for (const QStandardItem* up = node->parent(); up; up = up->parent())
        expand(up->index());
    setCurrentIndex(node->index());
    scrollTo(node->index());
}
