#pragma once
#include <string_view>

#include "core/json.hpp"

namespace vhms::diagnostics {

// The built-in price list of config/price_catalogue.json, as the read actions serve it to an
// organisation that has no rows of its own.
struct OfficialCatalog {
    // {id "cat-off-001".., category_name, category_code, description}, in list order
    Json categories;
    // {id "test-off-001".., test_code, test_name, specimen_type, price, delivery_turnaround_hours,
    //  has_numerical_parameters, category_code, category_name}, in list order
    Json tests;
};
const OfficialCatalog& official_catalog();

// The file itself, for the database's copy that new organisations are seeded from.
std::string_view official_price_catalogue_source();

}  // namespace vhms::diagnostics
