#pragma once

#include "db/SqlStatement.h"

#include <QString>
#include <QStringList>

// The rows of the parts catalogue that its window and the parts picker list: the parts of a category
// (the category's name and those beginning with it) whose code, name or origin contain the search
// text, leaving out the codes the picker has already added. Typed texts are trimmed and matched
// literally; the category is a range on its column as well, so its index answers it on every engine.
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

    // Conditions every row of the filter's statement meets on the column, with "%1" where the column
    // goes: the category's range when the column is the category; empty otherwise.
    static SqlStatement orderBounds(const Filter& filter, const QString& column);

    // The t_goods column a list sorts by when asked to sort by the field: the column as the schema
    // spells it, or empty when the field is no column or holds remarks (name containing "mem"), which
    // never sort.
    static QString sortableColumn(const QString& field);
};
