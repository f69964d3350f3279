#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "modules/diagnostics/test_input.hpp"

namespace vhms::diagnostics {

inline constexpr std::string_view kTestNotFound = "Diagnostic test not found.";

// n random bytes; the cryptographic source unless a test fixes it.
using RandomBytes = std::function<std::string(std::size_t)>;

// Stores the new test and returns the stored row (as the full list shows it). A typed code is
// tried once; an automatic one is drawn again on a collision, four attempts in all. A request
// id seen before returns the test that request created.
Json create_diagnostic_test(db::Transaction& tx, std::string_view org, const NewTestInput& in,
                            const RandomBytes& random_bytes);

// Both throw ActionError(kTestNotFound) for an id that is not a test of the organisation.
void update_diagnostic_test(db::Transaction& tx, std::string_view org, const TestUpdateInput& in);
void deactivate_diagnostic_test(db::Transaction& tx, std::string_view org, std::string_view id);

// The organisation's rows, or nullopt when it has no test (or no category) rows at all.
std::optional<Json> load_orderable_tests(db::Transaction& tx, std::string_view org);  // active only
std::optional<Json> load_all_tests(db::Transaction& tx, std::string_view org);
std::optional<Json> load_categories(db::Transaction& tx, std::string_view org);

}  // namespace vhms::diagnostics
