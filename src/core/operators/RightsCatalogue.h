#pragma once

#include "app/RightCode.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rights of the system: one per governed main-window command, each with its three-digit code, its
// name (the command's caption, which grants in OperLimit refer to) and the top-level menu it counts
// toward. Commands name their right by its RightCode.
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
    static const Right* find(RightCode code) { return find(static_cast<int>(code)); }
};
