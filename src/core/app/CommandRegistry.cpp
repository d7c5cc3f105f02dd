#include "app/CommandRegistry.h"

void CommandRegistry::add(const QString& id, int code, const QString& caption, const QString& group,
                          std::function<void()> action) {
    Command command{id, code, caption, group, std::move(action), true};
    if (Command* existing = findMutable(id)) {
        command.visible = existing->visible;
        *existing = std::move(command);
        return;
    }
    m_commands.append(std::move(command));
}

const CommandRegistry::Command* CommandRegistry::find(const QString& id) const {
    for (const Command& c : m_commands) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

CommandRegistry::Command* CommandRegistry::findMutable(const QString& id) {
    for (Command& c : m_commands) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

const CommandRegistry::Command* CommandRegistry::findByCode(int code) const {
    for (const Command& c : m_commands) {
        if (code != 0 && c.code == code)
            return &c;
    }
    return nullptr;
}

bool CommandRegistry::isVisible(const QString& id) const {
    const Command* c = find(id);
    return c && c->visible;
}

void CommandRegistry::setVisible(const QString& id, bool visible) {
    Command* c = findMutable(id);
    if (!c || c->visible == visible)
        return;
    c->visible = visible;
    Q_EMIT visibilityChanged(id, visible);
}

bool CommandRegistry::isGroupVisible(const QString& group) const {
    for (const Command& c : m_commands) {
        if (c.group == group && c.code != 0 && c.visible)
            return true;
    }
    return false;
}

bool CommandRegistry::trigger(const QString& id) {
    const Command* c = find(id);
    if (!c || !c->visible || !c->action)
        return false;
    const std::function<void()> action = c->action;
    action();
    return true;
}
