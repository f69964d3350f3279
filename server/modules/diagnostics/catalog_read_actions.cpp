/*
 * Two read actions for the diagnostic test catalog: orderable tests, and the full test list with
 * categories. Each read goes through or_official. It returns the organisation's rows when the
 * loader yields them, and otherwise the built-in official catalog projected to the same fields. A
 * thrown std::exception is logged as a warning rather than failing the action.
 */
#include "core/log.hpp"
#include "modules/diagnostics/diagnostics_actions.hpp"
#include "modules/diagnostics/official_catalog.hpp"
#include "modules/diagnostics/test_store.hpp"

namespace vhms::diagnostics {
namespace {

// Copies only the listed fields of each record, dropping any others.
Json projected(const Json& records, std::initializer_list<const char*> fields) {
    Json out = Json::array();
    for (const Json& r : records) {
        Json p = Json::object();
        for (const char* f : fields) p[f] = r.at(f);
        out.push_back(std::move(p));
    }
    return out;
}

const Json& official_orderable_tests() {
    // A function-local static is built once, on first call, and later calls return that same
    // object.
    static const Json tests =
        projected(official_catalog().tests, {"id", "test_name", "test_code", "price", "specimen_type"});
    return tests;
}

const Json& official_full_tests() {
    static const Json tests = [] {
        Json out = projected(official_catalog().tests,
                             {"id", "test_name", "test_code", "category_name", "specimen_type", "price",
                              "delivery_turnaround_hours", "has_numerical_parameters"});
        for (Json& t : out) {
            // The projection has no category_id or is_active, so each official test is given null
            // and true.
            t["category_id"] = nullptr;
            t["is_active"] = true;
        }
        return out;
    }();
    return tests;
}

// A read that cannot reach the rows answers with the built-in list rather than nothing: the
// counter and the order dialog keep working.
template <class Read>
Json or_official(const char* action, Read read, const Json& official) {
    try {
        // An empty optional also falls back to the built-in list, not only a thrown error.
        if (auto rows = read()) return std::move(*rows);
    } catch (const std::exception& e) {
        log::warn(action, {{"error", e.what()}});
    }
    return official;
}

Json get_catalog(ActionContext& ctx, const Json&) {
    return action_ok({{"tests", or_official("[getDiagnosticTestsCatalogAction]",
                                            [&] { return load_orderable_tests(ctx.tx, ctx.org_id()); },
                                            official_orderable_tests())}});
}

Json get_all(ActionContext& ctx, const Json&) {
    Json tests = or_official("[getAllDiagnosticTestsAction]", [&] { return load_all_tests(ctx.tx, ctx.org_id()); },
                             official_full_tests());
    // Tests and categories fall back independently, so one can come from the database and the
    // other from the built-in catalog.
    Json categories = or_official("[getAllDiagnosticTestsAction]",
                                  [&] { return load_categories(ctx.tx, ctx.org_id()); }, official_catalog().categories);
    return action_ok({{"tests", std::move(tests)}, {"categories", std::move(categories)}});
}

}  // namespace

void register_catalog_read_actions(ActionRegistry& registry) {
    // Only a fallback message is given for these two reads, with no permission.
    registry.add("getDiagnosticTestsCatalogAction", {.fallback = "Failed to load diagnostic tests"}, get_catalog);
    registry.add("getAllDiagnosticTestsAction", {.fallback = "Failed to load diagnostic tests"}, get_all);
}

}  // namespace vhms::diagnostics
