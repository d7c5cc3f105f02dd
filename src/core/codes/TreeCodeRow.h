#pragma once

#include <QString>

// One node of a code tree as t_treecode stores it.
struct TreeCodeRow {
    QString code;
    QString name;
    QString path;
};
