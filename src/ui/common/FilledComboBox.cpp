/*
 * An editable combo that asks its filler for items each time it gains the focus, and keeps the
 * typed text across the rebuild.
 */
#include "common/FilledComboBox.h"

#include <QFocusEvent>

FilledComboBox::FilledComboBox(Filler filler, QWidget* parent)
    : QComboBox(parent), m_filler(std::move(filler)) {
    setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
}

void FilledComboBox::refill() {
    // The filler gets the present items, so one that cannot read leaves the list unchanged.
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    if (m_filler)
        m_filler(items);
    const QString text = currentText();
    clear();
    addItems(items);
    // With no item selected, setEditText puts back the typed text, not the first item.
    setCurrentIndex(-1);
    setEditText(text);
}

void FilledComboBox::focusInEvent(QFocusEvent* event) {
    // Focus coming back from the combo's own pop-up list does not rebuild the list while it is in
    // use.
    if (event->reason() != Qt::PopupFocusReason)
        refill();
    QComboBox::focusInEvent(event);
}
