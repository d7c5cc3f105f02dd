#pragma once

#include "app/Messages.h"

#include <QList>
#include <QQueue>

// Messages for tests: remembers every text shown with its kind and answers questions from a queue
// (Yes when the queue is empty).
class ScriptedMessages : public Messages {
public:
    struct Shown {
        QString text;
        Kind kind;
    };

    int show(const QString& text, Kind kind) override;

    void answer(int reply) { m_answers.enqueue(reply); }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QQueue<int> m_answers;
};
