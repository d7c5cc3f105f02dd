/*
 * Registers four event-manager commands, each built from one table entry that pairs a command id,
 * right, caption and event kind. Each is placed in the "编辑" group, and ids() lists the same
 * commands in table order.
 */
#include "main/EventCommands.h"

#include "app/CommandRegistry.h"
#include "app/RightCode.h"
#include "events/EventManagerWindow.h"

namespace {

struct Entry {
    CommandId id;
    RightCode right;
    const char16_t* caption;
    EventKind::Id kind;
};

const QList<Entry>& entries() {
    static const QList<Entry> list{
        {CommandId::ChangeManager, RightCode::Changes, u"设备变更", EventKind::Id::Change},
        {CommandId::MaintenanceManager, RightCode::Maintenance, u"设备保养", EventKind::Id::Maintenance},
        {CommandId::RepairManager, RightCode::Repairs, u"设备维修", EventKind::Id::Repair},
        {CommandId::AccidentManager, RightCode::Accidents, u"设备事故", EventKind::Id::Accident},
    };
    return list;
}

} // namespace

EventCommands::EventCommands(DataModule& dataModule, CommandRegistry& commands, QWidget* window)
    : QObject(window) {
    // The actions call through the member, so replacing openManager after construction changes
    // what every command does.
    openManager = [&dataModule, window](EventKind::Id kind) {
        EventManagerWindow::open(dataModule, kind, window);
    };
    for (const Entry& entry : entries())
        commands.add(entry.id, entry.right, QString::fromUtf16(entry.caption), QStringLiteral("编辑"), this,
                     [this, kind = entry.kind] { openManager(kind); });
}

const QList<CommandId>& EventCommands::ids() {
    static const QList<CommandId> list = [] {
        QList<CommandId> ids;
        for (const Entry& entry : entries())
            ids << entry.id;
        return ids;
    }();
    return list;
}
