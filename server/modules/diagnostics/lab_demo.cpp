/*
 * Seeds the demo hospital's laboratory by driving the same order, sample and result stores that
 * the actions use. It first grants the lab_technologist role its two permissions on the owner
 * connection. It then opens one transaction scoped to the organisation and walks the fixed demo
 * list. Each order is created through create_diagnostic_order_atomic, advanced by collect_sample
 * when past the ordered stage, and given results when resulted. An order already stored under its
 * request id, or whose patient row is absent, is skipped, so a rerun adds nothing.
 */
#include "modules/diagnostics/lab_demo.hpp"

#include <string>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/hospital_profile.hpp"
#include "modules/diagnostics/order_store.hpp"
#include "modules/diagnostics/order_view_rules.hpp"
#include "modules/diagnostics/result_store.hpp"
#include "modules/diagnostics/sample_store.hpp"

namespace vhms::diagnostics {
namespace {

// How far a demo order is taken: collected runs the sample step, and resulted runs the sample step
// and then the result entry.
enum class Stage { ordered, collected, resulted };

struct DemoOrder {
    const char* request_id;  // fixed: a second run finds the order and leaves it
    const char* patient_id;
    std::vector<std::string> test_codes;
    const char* clinical_notes;
    Stage stage;
    // Values of the first test's panel, in panel order; the last one marked out of range.
    std::vector<std::string> values = {};
};

// Built once on first call and kept for the process, so each seed run walks the same three orders.
const std::vector<DemoOrder>& demo_orders() {
    static const std::vector<DemoOrder> orders = {
        {"e1a00000-0000-4000-8000-000000000001", "d0000000-0000-4000-8000-000000000001", {"HEMA_CBC_ESR", "BIO_FBS"},
         "Fever with chills for 5 days", Stage::ordered},
        {"e1a00000-0000-4000-8000-000000000002", "d0000000-0000-4000-8000-000000000002", {"BIO_LIPID_PROFILE"},
         "Routine checkup, family history of heart disease", Stage::resulted, {"182", "141", "44", "131"}},
        {"e1a00000-0000-4000-8000-000000000003", "d0000000-0000-4000-8000-000000000006", {"CP_URINE_RME", "XRAY_CHEST_PA"},
         "Burning micturition, persistent cough", Stage::collected},
    };
    return orders;
}

// Codes with no test row in the organisation are dropped without error, so an order may get fewer
// tests than listed; if every code is missing the result is empty.
std::vector<std::string> test_ids(db::Transaction& tx, const std::string& org, const std::vector<std::string>& codes) {
    std::vector<std::string> ids;
    for (const auto& code : codes) {
        auto r = tx.exec("SELECT id FROM diagnostic_tests WHERE organization_id = $1 AND test_code = $2", org, code);
        if (!r.empty()) ids.push_back(r[0].str(0));
    }
    return ids;
}

// Entered as the result dialog sends a panel: each value with the panel's unit and ranges.
void enter_demo_results(db::Transaction& tx, const std::string& org, const std::string& order_id,
                        const std::vector<std::string>& values) {
    // Only the order's first line by line_number receives values; its other tests stay without
    // results.
    auto item = tx.exec("SELECT i.id, i.test_id, t.test_code, t.test_name FROM diagnostic_order_items i "
                        "JOIN diagnostic_tests t ON t.id = i.test_id WHERE i.order_id = $1::uuid ORDER BY i.line_number "
                        "LIMIT 1",
                        order_id);
    if (item.empty()) return;
    // When no panel is known for the test, the panel is empty and the loop below adds no value.
    const Json panel = panel_parameters(item[0].str(1), item[0].str(2), item[0].str(3));
    SaveResultsInput in{.order_id = order_id, .test_id = item[0].str(1), .order_item_id = item[0].str(0)};
    // A key that is absent or not a string becomes nullopt, so a parameter without a unit or range
    // saves none.
    const auto text = [](const Json& p, const char* key) {
        return p[key].is_string() ? std::optional<std::string>(p[key].get<std::string>()) : std::nullopt;
    };
    // Bounded by the shorter of values and panel. Only the value at index values.size() - 1 is
    // flagged abnormal, so the lipid order's four values flag index 3; if values outran the panel,
    // no saved value would be flagged.
    for (std::size_t i = 0; i < values.size() && i < panel.size(); ++i)
        in.values.push_back({.parameter_id = panel[i]["id"].get<std::string>(),
                             .parameter_name = panel[i]["parameter_name"].get<std::string>(),
                             .observed_value = values[i],
                             .unit = text(panel[i], "unit"),
                             .reference_range_male = text(panel[i], "reference_range_male"),
                             .reference_range_female = text(panel[i], "reference_range_female"),
                             .reference_range_child = text(panel[i], "reference_range_child"),
                             .is_abnormal = i + 1 == values.size()});
    save_diagnostic_results(tx, org, "", in);
}

// ON CONFLICT DO NOTHING keeps reruns from failing on an existing grant; with no role named
// lab_technologist the SELECT yields no row and nothing is inserted.
void grant_lab_role(db::Connection& owner, const std::string& org) {
    for (const char* key : {"lab.manage", "patients.view"})
        owner.exec("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
                   "SELECT $1, id, $2 FROM roles WHERE name = 'lab_technologist' ON CONFLICT DO NOTHING",
                   db::Params(org, key));
}

}  // namespace

void seed_lab_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    grant_lab_role(owner, org);
    db::Transaction tx(owner, org);
    for (const DemoOrder& d : demo_orders()) {
        // Either check skips the order: a stored request id means an earlier run made it, and a
        // missing patient leaves nothing to order for.
        if (!tx.exec("SELECT 1 FROM diagnostic_orders WHERE organization_id = $1 AND request_id = $2::uuid", org,
                     d.request_id)
                 .empty() ||
            tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid", d.patient_id).empty())
            continue;
        NewOrderInput in{.patient_id = d.patient_id,
                         .test_ids = test_ids(tx, org, d.test_codes),
                         .clinical_notes = d.clinical_notes,
                         .request_id = d.request_id};
        // Skipped because create_diagnostic_order_atomic raises no error on an empty list and
        // would store an order with no items.
        if (in.test_ids.empty()) continue;
        const CreatedOrder order = create_diagnostic_order_atomic(tx, org, "", in);
        if (d.stage != Stage::ordered) collect_sample(tx, org, "", {.order_id = order.order_id});
        if (d.stage == Stage::resulted) enter_demo_results(tx, org, order.order_id, d.values);
    }
    // All demo orders, samples and results become visible together at this commit.
    tx.commit();
}

}  // namespace vhms::diagnostics
