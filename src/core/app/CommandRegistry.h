#pragma once

#include "app/CommandId.h"
#include "app/RightCode.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The main window's commands: each has an id, the right that governs it (RightCode::None when none
// does), a caption, the top-level menu group it counts toward and an action. Each part of the program
// adds its own commands; menus, toolbar buttons, pop-up menus and keys bind to commands; trigger()
// runs a command only while it is visible, so hiding a command closes every way to it.
class CommandRegistry : public QObject {
    Q_OBJECT

public:
    struct Command {
        CommandId id;
        RightCode right = RightCode::None;
        QString caption;
        QString group;
        std::function<void()> action;
        QObject* owner = nullptr;
        bool visible = true;
    };

    using QObject::QObject;

    // Adds a command, replacing one with the same id (which keeps its visibility). The command goes
    // when its owner is destroyed, so an action never outlives the object it works on; a command
    // without owner lives as long as the registry.
    void add(CommandId id, RightCode right, const QString& caption, const QString& group, QObject* owner,
             std::function<void()> action);

    bool contains(CommandId id) const { return find(id) != nullptr; }
    const Command* find(CommandId id) const;
    QList<Command> commands() const { return m_commands; }

    bool isVisible(CommandId id) const;
    void setVisible(CommandId id, bool visible);
    // True when any governed command of the group is visible.
    bool isGroupVisible(const QString& group) const;

    // Runs the command when it exists and is visible; returns whether it ran.
    bool trigger(CommandId id);

Q_SIGNALS:
    void visibilityChanged(CommandId id, bool visible);

private:
    Command* findMutable(CommandId id);
    void removeOwned(CommandId id, const QObject* owner);

    QList<Command> m_commands;
};
