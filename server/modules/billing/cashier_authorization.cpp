/*
 * Keeps a per-organisation switch, held in one organization_settings row, for whether cashiers may
 * edit bills. It exposes one action that reads the switch and one that sets it, and only super
 * administrators may set it.
 */
#include "modules/billing/cashier_authorization.hpp"

#include <algorithm>

#include "core/args.hpp"
#include "modules/billing/billing_actions.hpp"

namespace vhms::billing {
namespace {

bool is_super_admin(const ActionContext& ctx) {
    const auto& roles = ctx.session.roles;
    // Needs an exact match on the role name among the session's roles.
    return std::find(roles.begin(), roles.end(), "super_admin") != roles.end();
}

Json get_status(ActionContext& ctx, const Json&) {
    return action_ok({{"cashierCanEditBills", cashier_can_edit_bills(ctx.tx, ctx.org_id())}});
}

Json toggle(ActionContext& ctx, const Json& a) {
    if (!is_super_admin(ctx)) return action_fail("403 Forbidden: Only Super Admin can authorize cashier bill editing.");
    // An empty result from args::boolean is refused rather than read as false.
    const auto allow = args::boolean(a, "allowCashierEdit");
    if (!allow) return action_fail("allowCashierEdit must be true or false.");
    // The upsert keyed on organization_id keeps one settings row per organisation and records who
    // changed it and when.
    ctx.tx.exec("INSERT INTO organization_settings (organization_id, cashier_can_edit_bills, updated_by, updated_at) "
                "VALUES ($1, $2, $3::uuid, now()) ON CONFLICT (organization_id) DO UPDATE "
                "SET cashier_can_edit_bills = EXCLUDED.cashier_can_edit_bills, updated_by = EXCLUDED.updated_by, "
                " updated_at = now()",
                ctx.org_id(), *allow, ctx.user_id());
    // Only the new value is audited.
    ctx.audit({.module = "BILLING", .action = "UPDATE", .entity_type = "organization_settings",
               .entity_id = ctx.org_id(), .new_values = {{"cashier_can_edit_bills", *allow}}});
    return action_ok({{"cashierCanEditBills", *allow}});
}

}  // namespace

bool cashier_can_edit_bills(db::Transaction& tx, std::string_view org_id) {
    const auto r = tx.exec("SELECT cashier_can_edit_bills FROM organization_settings WHERE organization_id = $1", org_id);
    // An organisation with no settings row reads as false.
    return !r.empty() && r[0].boolean(0);
}

void register_cashier_authorization_actions(ActionRegistry& registry) {
    // -> {cashierCanEditBills}
    registry.add("getCashierAuthorizationStatusAction", {.fallback = "Failed to load cashier status"}, get_status);
    // {allowCashierEdit} -> {cashierCanEditBills}; super administrators only
    registry.add("toggleCashierEditAuthorizationAction", {.fallback = "Failed to update cashier authorization"}, toggle);
}

}  // namespace vhms::billing
