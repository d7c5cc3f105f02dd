#pragma once

#include <QString>

// How the system talks to the operator: information, questions, warnings and errors. Core code
// reports fixed texts through this interface; the windows implement it with message boxes and the
// tests with a scripted recorder.
class Messages {
public:
    enum Kind { Information = 0, Question = 1, Warning = 2, Error = 3 };
    enum Answer { Yes = 1, No = 2 };

    virtual ~Messages() = default;

    // Shows the text and waits. Questions answer Yes or No; the other kinds answer Yes.
    virtual int show(const QString& text, Kind kind) = 0;

    bool ask(const QString& text) { return show(text, Question) == Yes; }
    void inform(const QString& text) { show(text, Information); }
    void warn(const QString& text) { show(text, Warning); }
    void error(const QString& text) { show(text, Error); }
};
