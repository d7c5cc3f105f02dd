/*
 * Offers each mapping cell a combo box of the sheet's headings behind an empty first entry, and
 * writes the chosen text back to the model's edit role, empty or not.
 */
#include "import/HeadingChoiceDelegate.h"

#include <QComboBox>

QWidget* HeadingChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->addItem(QString());
    box->addItems(m_headings);
    return box;
}

void HeadingChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    // A heading absent from the list (findText gives -1) lands on index 0, the empty entry, rather
    // than on no entry.
    box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::EditRole).toString())));
}

void HeadingChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}
