#pragma once

#include "db/SqlStatement.h"

#include <QString>
#include <QStringList>

// The rows of the parts catalogue that its window and the parts picker list: the parts of a category
// (the category's name and those beginning with it) whose code, name or origin contain the search
// text, leaving out the codes the picker has already added. Typed texts are trimmed and matched
// literally.
class PartListQuery {
public:
    struct Filter {
        QString category;
        QString text;
        QStringList excludedCodes;

        bool operator==(const Filter&) const = default;
    };

    // "select * from t_goods where ..." with its parameters, without an order: the list orders it.
    static SqlStatement statement(const Filter& filter);
};
