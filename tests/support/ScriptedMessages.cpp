/*
 * Records every message shown and answers questions from the queued replies; other kinds, and
 * questions after the queue runs out, get Yes.
 */
#include "support/ScriptedMessages.h"

int ScriptedMessages::show(const QString& text, Kind kind) {
    m_shown.append({text, kind});
    if (kind != Question)
        return Yes;
    return m_answers.isEmpty() ? Yes : m_answers.dequeue();
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}
