#pragma once

#include "codes/CodeListKind.h"

#include <QList>
#include <QString>

// The flat code lists kept in t_code, in the order the code list window shows them: every list a
// drop-down box reads, including the change items and accident departments that the statistics
// windows read.
class CodeListKinds {
public:
    static const QList<CodeListKind>& all();
    // The list with that F_type value (compared exactly); nullptr for any other text.
    static const CodeListKind* find(const QString& kind);
};
