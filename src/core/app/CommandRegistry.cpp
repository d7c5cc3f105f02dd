/*
 * Keeps the main window's commands in a list searched linearly by id. add replaces an entry of the
 * same id but keeps its visibility, and ties the entry to an owner so it is dropped when that
 * owner is destroyed. setVisible reports only real changes, and trigger runs only a visible
 * command that has an action.
 */
#include "app/CommandRegistry.h"

void CommandRegistry::add(CommandId id, RightCode right, const QString& caption, const QString& group,
                          QObject* owner, std::function<void()> action) {
    Command command{id, right, caption, group, std::move(action), owner, true};
    if (owner)
        connect(owner, &QObject::destroyed, this, [this, id, owner] { removeOwned(id, owner); });
    if (Command* existing = findMutable(id)) {
        // A re-registered command keeps the visibility set for it before.
        command.visible = existing->visible;
        *existing = std::move(command);
        return;
    }
    m_commands.append(std::move(command));
}

void CommandRegistry::removeOwned(CommandId id, const QObject* owner) {
    m_commands.removeIf([id, owner](const Command& c) { return c.id == id && c.owner == owner; });
}

const CommandRegistry::Command* CommandRegistry::find(CommandId id) const {
    for (const Command& c : m_commands) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

CommandRegistry::Command* CommandRegistry::findMutable(CommandId id) {
    for (Command& c : m_commands) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

bool CommandRegistry::isVisible(CommandId id) const {
    const Command* c = find(id);
    return c && c->visible;
}

void CommandRegistry::setVisible(CommandId id, bool visible) {
    Command* c = findMutable(id);
    // Unknown ids and unchanged values emit no signal.
    if (!c || c->visible == visible)
        return;
    c->visible = visible;
    Q_EMIT visibilityChanged(id, visible);
}

bool CommandRegistry::isGroupVisible(const QString& group) const {
    for (const Command& c : m_commands) {
        // Commands with RightCode::None do not make their group visible.
        if (c.group == group && c.right != RightCode::None && c.visible)
            return true;
    }
    return false;
}

bool CommandRegistry::trigger(CommandId id) {
    const Command* c = find(id);
    if (!c || !c->visible || !c->action)
        return false;
    // The action is copied before the call, so it stays valid even if it changes the list and the
    // entry moves or is removed.
    const std::function<void()> action = c->action;
    action();
    return true;
}
