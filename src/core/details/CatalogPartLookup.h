#pragma once

#include "details/CatalogPart.h"

#include <optional>

class DataServices;

// Finds a part of the parts catalogue by its code (compared without regard to case), for an accessory
// row that takes the part's values.
class CatalogPartLookup {
public:
    explicit CatalogPartLookup(DataServices& services);

    // Nothing when no part has the code or the statement failed (then the error is shown).
    std::optional<CatalogPart> find(const QString& code);

private:
    DataServices& m_services;
};
