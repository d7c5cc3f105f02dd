#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rights of the system: one per governed main-window command, each with its three-digit code, its
// name (the command's caption, which grants in OperLimit refer to) and the top-level menu it counts
// toward. The detail-tab commands 901-906 have no rights of their own: they follow 201-206.
class RightsCatalogue {
public:
    struct Right {
        int code = 0;
        QString name;
        QString group;
    };

    static const QList<Right>& rights();
    // The right with that code, or nullptr.
    static const Right* find(int code);
    // The five menus rights count toward, in menu-bar order.
    static const QStringList& groups();
    // The code of the right that governs a command's visibility: the code itself for a right of the
    // catalogue, 201-206 for the detail-tab commands 901-906, 0 for a command no right governs.
    static int governingCode(int commandCode);
};
