/*
 * Keeps at most the limit of slices while values arrive: each add appends, and once over the limit
 * the smallest goes into the rest total. slices() sorts only when something was grouped. Example
 * with limit 2: adding A 5, B 3 and C 3 drops C (the later of the equal ones), giving A 5, B 3, 其他
 * 3.
 */
#include "report/PieSlices.h"

#include <algorithm>

// A limit below 1 is raised to 1.
PieSlices::PieSlices(int limit) : m_limit(std::max(1, limit)) {}

void PieSlices::add(const QString& label, double value) {
    m_kept.append({{label, value}, m_added++});
    if (m_kept.size() <= m_limit)
        return;
    // The smallest value leaves for "其他"; of equal ones the later.
    const auto smallest = std::min_element(m_kept.cbegin(), m_kept.cend(), [](const Kept& a, const Kept& b) {
        return a.slice.value < b.slice.value || (a.slice.value == b.slice.value && a.order > b.order);
    });
    m_rest += smallest->slice.value;
    m_kept.erase(smallest);
}

QList<PieSlices::Slice> PieSlices::slices() const {
    QList<Kept> kept = m_kept;
    const bool grouped = m_added > m_limit;
    if (grouped) {
        std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
            return a.slice.value > b.slice.value || (a.slice.value == b.slice.value && a.order < b.order);
        });
    }
    QList<Slice> result;
    result.reserve(kept.size() + 1);
    for (const Kept& k : kept)
        result.append(k.slice);
    if (grouped)
        result.append({restLabel(), m_rest});
    return result;
}
