#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The keys of an edit dialog, seen before its controls: Enter moves to the next control as Tab does
// (except in a multi-line box, where it breaks the line, and on a push button, which it presses);
// Ctrl+S runs the save action and Esc the cancel action. Watches the dialog and every control it
// holds when the object is made, so make it after the controls.
class EditDialogKeys : public QObject {
    Q_OBJECT

public:
    EditDialogKeys(QWidget* dialog, std::function<void()> save, std::function<void()> cancel);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_dialog;
    std::function<void()> m_save;
    std::function<void()> m_cancel;
};
