/*
 * Turns the JSON arguments of the create and update test actions into NewTestInput and
 * TestUpdateInput. Bad values are refused with ActionError before any database work. Text fields
 * go through args::trimmed_text with length limits, while price and turnaround have their own
 * readers that both paths share.
 */
#include "modules/diagnostics/test_input.hpp"

#include <cmath>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/text.hpp"

namespace vhms::diagnostics {
namespace {
constexpr std::size_t kMaxNameChars = 200;
constexpr std::size_t kMaxCodeChars = 30;
constexpr std::size_t kMaxSpecimenChars = 40;
constexpr double kMaxTurnaroundHours = 8760;  // a year

// A JSON number of taka, 0 or more, at most two decimals kept (half-up); anything else refused.
Money read_price(const Json& args, std::string_view refusal) {
    const auto it = args.find("price");
    if (it == args.end() || !it->is_number()) throw ActionError(std::string(refusal));
    // An empty result from Money::from_double and any negative amount both raise the caller's
    // refusal text, so a price of zero is accepted.
    const auto price = Money::from_double(it->get<double>());
    if (!price || price->paisa() < 0) throw ActionError(std::string(refusal));
    return *price;
}

// Whole hours; absent, zero or not a number mean the default.
int read_turnaround(const Json& value) {
    if (!value.is_number()) return kDefaultTurnaroundHours;
    // Truncation comes first: 2.9 becomes 2, and 0.5 or -0.5 becomes zero and so the default of 2
    // hours. NaN and infinity also fall back to the default instead of being refused.
    const double hours = std::trunc(value.get<double>());
    if (!std::isfinite(hours) || hours == 0) return kDefaultTurnaroundHours;
    // Only 1 to 8760 survives, so 8761 or -1 throws.
    if (hours < 0 || hours > kMaxTurnaroundHours)
        throw ActionError("Turnaround hours must be a whole number from 1 to 8760.");
    return static_cast<int>(hours);
}

}  // namespace

NewTestInput read_new_test(const Json& args) {
    NewTestInput in;
    auto name = args::trimmed_text(args, "test_name", "Test name", kMaxNameChars);
    if (!name) throw ActionError(std::string(kTestNameRequired));
    in.test_name = std::move(*name);
    in.price = read_price(args, kCreatePriceInvalid);
    // The typed code is upper-cased here, so "cbc" and "CBC" collide on the store's unique
    // (organization_id, test_code) conflict.
    if (auto code = args::trimmed_text(args, "test_code", "Test code", kMaxCodeChars))
        in.test_code = text::ascii_upper(*code);
    // Only the length is checked here (36, a textual UUID). The store checks the format and that
    // the category belongs to the organisation.
    in.category_id = args::trimmed_text(args, "category_id", "Category", 36);
    if (auto specimen = args::trimmed_text(args, "specimen_type", "Specimen", kMaxSpecimenChars))
        in.specimen_type = std::move(*specimen);
    // A missing key reads as null, which read_turnaround turns into the default.
    in.delivery_turnaround_hours = read_turnaround(args.value("delivery_turnaround_hours", Json()));
    in.request_id = args::request_id(args);
    return in;
}

std::string read_test_id(const Json& args) {
    auto id = args::trimmed_text(args, "id", "Test ID", 64);
    if (!id) throw ActionError(std::string(kTestIdRequired));
    return *id;
}

TestUpdateInput read_test_update(const Json& args) {
    TestUpdateInput in;
    in.id = read_test_id(args);
    // Price is required on every update, unlike the optional fields below.
    in.price = read_price(args, kUpdatePriceInvalid);
    in.test_name = args::trimmed_text(args, "test_name", "Test name", kMaxNameChars);
    // An absent or null turnaround stays unset, so the stored value is kept. Zero or a non-number
    // still becomes the default 2 hours.
    if (const auto it = args.find("delivery_turnaround_hours"); it != args.end() && !it->is_null())
        in.delivery_turnaround_hours = read_turnaround(*it);
    in.is_active = args::boolean(args, "is_active");
    return in;
}

Json TestUpdateInput::sent_fields() const {
    // Price is always present because the update always writes it. The optional fields appear only
    // when they were sent.
    Json sent = {{"price", price.to_double()}};
    if (test_name) sent["test_name"] = *test_name;
    if (delivery_turnaround_hours) sent["delivery_turnaround_hours"] = *delivery_turnaround_hours;
    if (is_active) sent["is_active"] = *is_active;
    return sent;
}

}  // namespace vhms::diagnostics
