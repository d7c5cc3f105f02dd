/*
 * Sends text to a widget as a keyboard and an input method would. Runs of ASCII go through QTest
 * key clicks, and every other character is sent as an input-method commit event.
 */
#include "support/ui/OperatorTyping.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest>

void OperatorTyping::type(QWidget* box, const QString& text) {
    QString plain;
    // Buffered ASCII is sent before each committed character, which keeps the order: "A甲B" gives a
    // click on A, a commit of 甲, then a click on B.
    const auto flush = [&] {
        if (!plain.isEmpty())
            QTest::keyClicks(box, plain);
        plain.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            plain += c;
            continue;
        }
        flush();
        QInputMethodEvent commit;
        commit.setCommitString(c);
        // The commit goes to the focused widget, or to the box when nothing has focus.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : box, &commit);
    }
    flush();
}

void OperatorTyping::replace(QWidget* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    // Ctrl+A and then Delete empty the box before the new text is typed.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    type(box, text);
}
