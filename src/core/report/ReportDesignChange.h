#pragma once

#include "report/ReportTemplate.h"

#include <QUndoCommand>

#include <functional>

// One change made in the designer, kept as the template before and after it. Undoing puts the
// template back as it was. Changes with the same non-empty merge key that follow each other (the same
// objects nudged with the arrow keys again and again) undo as one.
class ReportDesignChange : public QUndoCommand {
public:
    using Apply = std::function<void(const ReportTemplate&)>;

    ReportDesignChange(const QString& text, ReportTemplate before, ReportTemplate after, Apply apply,
                       QString mergeKey = {});

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    ReportTemplate m_before;
    ReportTemplate m_after;
    Apply m_apply;
    QString m_mergeKey;
};
