#pragma once

#include "details/CatalogPart.h"

// A list of parts that the parts picker adds to, one part at a time: the parts a maintenance or repair
// record uses. The row appended for a part carries its code, name, category, model (规格) and unit,
// the quantity 1, and the part's unit price F_price1 as price and amount. The list keeps the row with
// its record, which writes it when the record is saved.
class PartsListTarget {
public:
    virtual ~PartsListTarget() = default;

    // False when the list could not take the part (nothing appended).
    virtual bool appendPart(const CatalogPart& part) = 0;
};
