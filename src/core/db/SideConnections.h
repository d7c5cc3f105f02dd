#pragma once

#include <functional>

// The connections the program keeps open beside the data module's one (a list's worker, the background
// check), each with a way to close it from the user-interface thread. Before the database file is
// replaced (a restore) every one of them is closed; each opens again by itself when next needed.
class SideConnections {
public:
    using Closer = std::function<void()>;

    // Registers a way to close a connection; the returned number removes it.
    static int add(Closer closer);
    static void remove(int id);
    // Closes every registered connection, each after the work it is doing has ended.
    static void closeAll();
};
