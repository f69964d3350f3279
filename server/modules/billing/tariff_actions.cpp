/*
 * Exposes listing and saving of hospital service tariffs as named actions. Saving needs
 * billing.manage, and the saved tariff is reloaded from the database before it is audited and
 * returned.
 */
#include "core/args.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/tariff_store.hpp"

namespace vhms::billing {
namespace {

Json get_tariffs(ActionContext& ctx, const Json& a) {
    TariffFilter filter;
    // A category of ALL, or none at all, leaves the filter empty so every category is listed.
    if (auto category = args::trimmed_text(a, "category", "Category", 40); category && *category != "ALL")
        filter.category = std::move(category);
    filter.is_active = args::boolean(a, "isActive");
    return action_ok({{"tariffs", load_tariffs(ctx.tx, ctx.org_id(), filter)}});
}

Json save_tariff(ActionContext& ctx, const Json& a) {
    const TariffInput in = read_tariff_input(a);
    const SavedTariff saved = save_hospital_service_tariff_atomic(ctx.tx, ctx.org_id(), in, random_code_number);
    Json tariff = load_tariff(ctx.tx, ctx.org_id(), saved.id);
    // A repeated request id comes back with created false and a null before, so a replay writes no
    // audit entry.
    if (saved.created || !saved.before.is_null())
        ctx.audit({.module = "BILLING", .action = saved.created ? "CREATE" : "UPDATE",
                   .entity_type = "hospital_service_tariff", .entity_id = saved.id, .old_values = saved.before,
                   .new_values = tariff});
    return action_ok({{"tariff", std::move(tariff)}});
}

}  // namespace

void register_tariff_actions(ActionRegistry& registry) {
    registry.add("getHospitalServiceTariffsAction", {.fallback = "Error loading service tariffs"}, get_tariffs);
    registry.add("saveHospitalServiceTariffAction",
                 {.permission = "billing.manage", .fallback = "Failed to save hospital service tariff."}, save_tariff);
}

}  // namespace vhms::billing
