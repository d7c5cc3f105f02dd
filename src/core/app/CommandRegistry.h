#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The main window's commands: each has an id, a rights code (0 when no right governs it), a caption,
// the top-level menu group it counts toward and an action. Menus, toolbar buttons, pop-up menus and
// keys bind to commands; trigger() runs a command only while it is visible, so hiding a command
// closes every way to it.
class CommandRegistry : public QObject {
    Q_OBJECT

public:
    struct Command {
        QString id;
        int code = 0;
        QString caption;
        QString group;
        std::function<void()> action;
        bool visible = true;
    };

    using QObject::QObject;

    // Adds a command (replacing one with the same id).
    void add(const QString& id, int code, const QString& caption, const QString& group,
             std::function<void()> action);

    bool contains(const QString& id) const { return find(id) != nullptr; }
    const Command* find(const QString& id) const;
    const Command* findByCode(int code) const;
    QList<Command> commands() const { return m_commands; }

    bool isVisible(const QString& id) const;
    void setVisible(const QString& id, bool visible);
    // True when any command of the group is visible.
    bool isGroupVisible(const QString& group) const;

    // Runs the command when it exists and is visible; returns whether it ran.
    bool trigger(const QString& id);

Q_SIGNALS:
    void visibilityChanged(const QString& id, bool visible);

private:
    Command* findMutable(const QString& id);

    QList<Command> m_commands;
};
