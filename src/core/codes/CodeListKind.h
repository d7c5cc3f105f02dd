#pragma once

#include <QString>

// One flat code list: the t_code.F_type value that tags its rows and the caption it is shown under.
struct CodeListKind {
    QString kind;
    QString caption;

    bool operator==(const CodeListKind&) const = default;
};
