/*
 * Puts one event filter on a dialog and on the child widgets it has now, and turns key presses
 * into the save action, the cancel action or a move to the next control. The filter object is a
 * child of the dialog, so it lives as long as the dialog does.
 */
#include "common/EditDialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Walks from the object up through its parents, so a key seen by the inner viewport of a text box
// still counts. The nearest text box decides, and a read-only one lets Enter move on.
bool insideMultiLineBox(QObject* object) {
    for (QObject* o = object; o; o = o->parent()) {
        if (const auto* plain = qobject_cast<QPlainTextEdit*>(o))
            return !plain->isReadOnly();
        if (const auto* rich = qobject_cast<QTextEdit*>(o))
            return !rich->isReadOnly();
    }
    return false;
}

} // namespace

EditDialogKeys::EditDialogKeys(QWidget* dialog, std::function<void()> save, std::function<void()> cancel)
    : QObject(dialog), m_dialog(dialog), m_save(std::move(save)), m_cancel(std::move(cancel)) {
    dialog->installEventFilter(this);
    for (QWidget* child : dialog->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool EditDialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    // Pop-ups (lists of drop-downs, calendars) handle their own keys.
    const auto* widget = qobject_cast<QWidget*>(watched);
    // A watched widget whose window is not the dialog is showing in a separate pop-up, so its keys
    // go through untouched.
    if (widget && widget->window() != m_dialog)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped, so the keypad's Enter counts as a plain Enter.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_S && modifiers == Qt::ControlModifier) {
        m_save();
        return true;
    }
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        m_cancel();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter with any modifier, on a push button or in an editable multi-line box gets its normal
    // handling.
    if (!enter || modifiers != Qt::NoModifier || qobject_cast<QPushButton*>(watched) ||
        insideMultiLineBox(watched))
        return false;
    // The Tab goes to the focused widget, not the watched object, because the dialog itself may
    // see the key first.
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    // This Tab passes through the filter again and is let through, as it is not Ctrl+S, Esc or
    // Enter. Returning true keeps the Enter from the control.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focused, &tab);
    return true;
}
