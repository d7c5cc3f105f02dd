#pragma once

#include <QString>
#include <QVariantList>

// A statement or a condition with the values of its positional ("?") parameters, in order.
struct SqlStatement {
    QString text;
    QVariantList params;

    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const SqlStatement&) const = default;
};
