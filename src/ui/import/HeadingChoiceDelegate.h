#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Edits a mapping's heading with a drop-down list of the sheet's headings, led by an empty entry that
// clears the heading.
class HeadingChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setHeadings(const QStringList& headings) { m_headings = headings; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_headings;
};
