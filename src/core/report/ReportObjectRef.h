#pragma once

#include <QList>

// An object of a template by position: its band's index and its index within the band.
struct ReportObjectRef {
    int band = -1;
    int object = -1;

    bool isValid() const { return band >= 0 && object >= 0; }
    auto operator<=>(const ReportObjectRef&) const = default;
};

using ReportObjectRefs = QList<ReportObjectRef>;
