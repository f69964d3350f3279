/*
 * Parses the embedded price catalogue once and flattens it into two arrays: categories, and tests
 * that carry their category's fields. Synthetic ids are numbered in list order.
 */
#include "modules/diagnostics/official_catalog.hpp"

#include <cstdio>
#include <string>

namespace vhms::embedded {
extern const std::string_view price_catalogue_json;
}

namespace vhms::diagnostics {
namespace {

// Pads to at least three digits: ("cat-off-", 1) gives "cat-off-001", and 1000 gives
// "cat-off-1000".
std::string numbered(const char* prefix, std::size_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%03zu", prefix, n);
    return buf;
}

}  // namespace

const OfficialCatalog& official_catalog() {
    // The lambda runs once, on first call, and every later call returns the same object.
    static const OfficialCatalog catalog = [] {
        const Json source = Json::parse(embedded::price_catalogue_json);
        OfficialCatalog out{Json::array(), Json::array()};
        for (const Json& c : source.at("diagnosticCategories")) {
            out.categories.push_back({{"id", numbered("cat-off-", out.categories.size() + 1)},
                                      {"category_name", c.at("category_name")},
                                      {"category_code", c.at("category_code")},
                                      {"description", c.at("description")}});
            for (const Json& t : c.at("tests")) {
                Json test = t;
                // The count runs across all categories, not per category: if the first category
                // has 5 tests, the second category's first test is "test-off-006".
                test["id"] = numbered("test-off-", out.tests.size() + 1);
                // Category-level flags and names are copied onto each test, so a test can be read
                // without its category.
                test["has_numerical_parameters"] = c.at("has_numerical_parameters");
                test["category_code"] = c.at("category_code");
                test["category_name"] = c.at("category_name");
                out.tests.push_back(std::move(test));
            }
        }
        return out;
    }();
    return catalog;
}

std::string_view official_price_catalogue_source() { return embedded::price_catalogue_json; }

}  // namespace vhms::diagnostics
