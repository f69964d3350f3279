/*
 * Shapes stored order and item rows into the view the laboratory page reads. panel_parameters
 * builds a blank parameter list from a test's known panel. order_views_from_rows attaches each
 * item to its order, fills defaults, takes the sample barcode and totals the prices. When an item
 * has no stored values, its test entry falls back to the blank panel.
 */
#include "modules/diagnostics/order_view_rules.hpp"

#include <string>
#include <unordered_map>

#include "core/money.hpp"
#include "modules/diagnostics/parameter_panels.hpp"

namespace vhms::diagnostics {
namespace {

// An empty optional becomes JSON null, so the page sees null rather than an empty string.
Json optional_text(const std::optional<std::string_view>& v) { return v ? Json(std::string(*v)) : Json(nullptr); }

// A key that is absent, not a string, or empty yields the fallback.
std::string text_or(const Json& row, const char* key, const char* fallback) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() && !it->get_ref<const std::string&>().empty()
               ? it->get<std::string>()
               : std::string(fallback);
}

// A missing or non-numeric price, or one Money cannot hold, counts as zero.
Money price_of(const Json& row) {
    const auto it = row.find("price");
    if (it == row.end() || !it->is_number()) return Money();
    return Money::from_double(it->get<double>()).value_or(Money());
}

Json test_entry(const Json& item) {
    const std::string test_id = text_or(item, "test_id", "");
    const std::string code = text_or(item, "test_code", "TEST");
    const std::string name = text_or(item, "test_name", "Diagnostic Test");
    const Json stored = item.value("stored_values", Json());
    return {{"id", item.at("id")},
            {"test_id", item.at("test_id")},
            {"test_name", name},
            {"test_code", code},
            {"price", price_of(item).to_double()},
            {"specimen_type", text_or(item, "specimen_type", "Blood")},
            {"status", item.at("status")},
            {"parameters", stored.is_array() && !stored.empty() ? stored : panel_parameters(test_id, code, name)},
            {"descriptive_findings", item.value("descriptive_findings", Json())},
            {"sample", item.value("sample", Json())}};
}

// A null party is removed, so the view has no such key rather than a null one.
void drop_if_null(Json& view, const char* key) {
    if (view.contains(key) && view[key].is_null()) view.erase(key);
}

}  // namespace

Json panel_parameters(std::string_view test_id, std::string_view test_code, std::string_view test_name) {
    Json out = Json::array();
    const ParameterPanel* panel = find_parameter_panel(test_code, test_name);
    if (!panel) return out;
    std::size_t index = 0;
    for (const PanelParameter& p : panel->parameters) {
        // Ids follow panel order: the second parameter of test "t1" gets "param-t1-1".
        out.push_back({{"id", "param-" + std::string(test_id) + "-" + std::to_string(index++)},
                       {"test_id", std::string(test_id)},
                       {"parameter_name", std::string(p.parameter_name)},
                       {"unit", optional_text(p.unit)},
                       {"reference_range_male", optional_text(p.reference_range_male)},
                       {"reference_range_female", optional_text(p.reference_range_female)},
                       {"reference_range_child", optional_text(p.reference_range_child)},
                       {"observed_value", ""},
                       {"is_abnormal", false}});
    }
    return out;
}

Json order_views_from_rows(Json orders, const Json& items) {
    // Maps each order id to its index so that items, in any order, find their order.
    std::unordered_map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        Json& view = orders[i];
        position[view.at("id").get<std::string>()] = i;
        view["tests"] = Json::array();
        view["barcode"] = "";
        view["total_amount"] = 0.0;
        for (const char* party : {"patient", "doctor", "verified_by_doctor"}) drop_if_null(view, party);
    }
    std::vector<Money> totals(orders.size());
    for (const Json& item : items) {
        const auto at = position.find(item.at("order_id").get<std::string>());
        // Items whose order is not in the list are skipped.
        if (at == position.end()) continue;
        Json& view = orders[at->second];
        const Json& sample = item.value("sample", Json());
        // When several items carry a barcode, the last one read sets the order's barcode.
        if (sample.is_object() && sample.value("barcode", Json()).is_string()) view["barcode"] = sample["barcode"];
        totals[at->second] += price_of(item);
        view["tests"].push_back(test_entry(item));
    }
    // Totals are summed in Money and converted to double once per order, so no floating-point
    // error builds up across items.
    for (std::size_t i = 0; i < orders.size(); ++i) orders[i]["total_amount"] = totals[i].to_double();
    return orders;
}

}  // namespace vhms::diagnostics
