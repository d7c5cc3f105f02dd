#pragma once

#include "app/CompanyInfo.h"

#include <optional>

class DataServices;

// Reads and writes the company information (SysInfo). A database without the row gets one when the
// information is saved, rather than the input being dropped.
class CompanyInfoStore {
public:
    explicit CompanyInfoStore(DataServices& services);

    // The first row; an empty record when there is none, nothing when it cannot be read.
    std::optional<CompanyInfo> load();
    // Writes every value trimmed into every row, or inserts the row; false (the error shown) on failure.
    bool save(const CompanyInfo& info);

private:
    DataServices& m_services;
};
