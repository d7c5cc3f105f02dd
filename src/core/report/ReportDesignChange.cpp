/*
 * Undo command holding full copies of the template before and after, passed to the apply callback
 * on undo and redo. `id` is 1 only with a non-empty merge key, so QUndoStack offers merging only
 * between such commands. `mergeWith` also requires equal keys and keeps the newer after-state.
 */
#include "report/ReportDesignChange.h"

ReportDesignChange::ReportDesignChange(const QString& text, ReportTemplate before, ReportTemplate after,
                                       Apply apply, QString mergeKey)
    : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)), m_apply(std::move(apply)),
      m_mergeKey(std::move(mergeKey)) {}

void ReportDesignChange::undo() {
    m_apply(m_before);
}

void ReportDesignChange::redo() {
    m_apply(m_after);
}

bool ReportDesignChange::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const ReportDesignChange*>(other);
    if (next->m_mergeKey != m_mergeKey)
        return false;
    m_after = next->m_after;
    return true;
}
