/*
 * Marks every text-taking descendant of a window with the trimmed input-method name and keeps
 * input methods enabled on it. Widgets added after the call are not touched.
 */
#include "common/ImeName.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Item views and spin boxes count, as well as line, text and combo boxes.
bool takesText(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

} // namespace

void ImeName::apply(QWidget* window, const QString& name) {
    if (!window)
        return;
    const QString chosen = name.trimmed();
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!takesText(w))
            continue;
        w->setProperty("imeName", chosen);
        w->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
}
