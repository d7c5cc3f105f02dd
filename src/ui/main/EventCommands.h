#pragma once

#include "app/CommandId.h"
#include "events/EventKind.h"

#include <QList>
#include <QObject>

#include <functional>

class CommandRegistry;
class DataModule;
class QWidget;

// The main window's commands that open the event managers, in the menu "编辑": "设备变更" (208), "设备保养"
// (209), "设备维修" (210) and "设备事故" (211), each governed by its right. A command opens its kind's
// manager window modally over the main window.
class EventCommands : public QObject {
    Q_OBJECT

public:
    EventCommands(DataModule& dataModule, CommandRegistry& commands, QWidget* window);

    // The commands in the order the menu and the toolbar show them.
    static const QList<CommandId>& ids();

    // Opens the kind's manager; tests look at the window instead of waiting for it.
    std::function<void(EventKind::Id kind)> openManager;
};
