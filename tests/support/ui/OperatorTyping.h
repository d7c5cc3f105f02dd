#pragma once

#include <QString>

class QWidget;

// Types the way the operator does: ASCII characters as key presses, every other character (Chinese)
// as the input method delivers it, as committed text to the focused control.
class OperatorTyping {
public:
    // Types at the cursor of the box.
    static void type(QWidget* box, const QString& text);
    // Focuses the box, selects and deletes what is there, and types the text.
    static void replace(QWidget* box, const QString& text);
};
