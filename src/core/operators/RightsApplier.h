#pragma once

class CommandRegistry;
class DataServices;

// Shows the main window's commands the current operator holds the rights for and hides the others.
// The super-user "admin" sees every command; any other operator sees a governed command exactly when
// OperLimit grants it the command's right. Commands no right governs keep their visibility. A top-level menu
// is then shown while any command of its group is (CommandRegistry::isGroupVisible).
class RightsApplier {
public:
    static void apply(DataServices& services, CommandRegistry& commands);
};
