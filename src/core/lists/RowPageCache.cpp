/*
 * Keeps pages in a hash and their order of use in m_used, least recent first: find and insert move
 * a page to the end, and insert on a full cache drops the front page.
 */
#include "lists/RowPageCache.h"

#include <algorithm>

const RowPageCache::Rows* RowPageCache::find(int page) {
    const auto it = m_pages.constFind(page);
    if (it == m_pages.cend())
        return nullptr;
    // Every kept page is in m_used, so the list is not empty here.
    if (m_used.constLast() != page) {
        m_used.removeOne(page);
        m_used.append(page);
    }
    return &it.value();
}

void RowPageCache::insert(int page, Rows rows) {
    if (m_pages.contains(page)) {
        m_used.removeOne(page);
    } else if (m_pages.size() >= m_capacity && !m_used.isEmpty()) {
        m_pages.remove(m_used.takeFirst());
    }
    m_pages.insert(page, std::move(rows));
    m_used.append(page);
}

void RowPageCache::clear() {
    m_pages.clear();
    m_used.clear();
}

QList<int> RowPageCache::pages() const {
    QList<int> list = m_pages.keys();
    std::sort(list.begin(), list.end());
    return list;
}
