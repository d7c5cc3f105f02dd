#pragma once

#include <QHash>
#include <QList>
#include <QVariantList>

// The pages of rows a list keeps in memory, at most `capacity` of them: when a page is added to a full
// cache, the page used longest ago goes.
class RowPageCache {
public:
    using Rows = QList<QVariantList>;

    explicit RowPageCache(int capacity) : m_capacity(capacity) {}

    // The page's rows, or nullptr when the page is not kept; counts as a use of the page.
    const Rows* find(int page);
    bool contains(int page) const { return m_pages.contains(page); }
    void insert(int page, Rows rows);
    void clear();
    // The pages kept, in ascending order.
    QList<int> pages() const;

private:
    int m_capacity;
    QHash<int, Rows> m_pages;
    QList<int> m_used; // the page used longest ago first
};
