/*
 * Registers the actions that create, update and delete diagnostic tests. Each handler checks
 * fee-schedule permission, reads its arguments, and calls the store in the context's transaction.
 * The audit entry is written only after the store call returns without throwing.
 */
#include "access/permissions.hpp"
#include "core/crypto.hpp"
#include "modules/diagnostics/diagnostics_actions.hpp"
#include "modules/diagnostics/test_store.hpp"

namespace vhms::diagnostics {
namespace {

// The laboratory keeps its fee schedule, and so does billing, which edits the same prices.
void require_fee_schedule_permission(const ActionContext& ctx) {
    // Either permission is enough, but the denial names only lab.manage.
    if (!ctx.has_permission("lab.manage") && !ctx.has_permission("billing.manage"))
        throw PermissionDenied("lab.manage");
}

Json create_test(ActionContext& ctx, const Json& a) {
    require_fee_schedule_permission(ctx);
    const NewTestInput in = read_new_test(a);
    // crypto::random_bytes is the source of the bytes for automatic codes.
    Json test = create_diagnostic_test(ctx.tx, ctx.org_id(), in, crypto::random_bytes);
    // The audited values come from the stored row. An automatic code, or the earlier test returned
    // for a repeated request id, is recorded as stored.
    ctx.audit({.module = "LAB", .action = "CREATE", .entity_type = "diagnostic_test",
               .entity_id = test["id"].get<std::string>(),
               .new_values = {{"test_name", test["test_name"]}, {"price", test["price"]}, {"test_code", test["test_code"]}}});
    return action_ok({{"test", std::move(test)}});
}

Json update_test(ActionContext& ctx, const Json& a) {
    require_fee_schedule_permission(ctx);
    const TestUpdateInput in = read_test_update(a);
    update_diagnostic_test(ctx.tx, ctx.org_id(), in);
    ctx.audit({.module = "LAB", .action = "UPDATE", .entity_type = "diagnostic_test", .entity_id = in.id,
               .new_values = in.sent_fields()});
    // The reply echoes the price as sent, which is what the update wrote.
    return action_ok({{"id", in.id}, {"price", in.price.to_double()}});
}

Json delete_test(ActionContext& ctx, const Json& a) {
    require_fee_schedule_permission(ctx);
    const std::string id = read_test_id(a);
    deactivate_diagnostic_test(ctx.tx, ctx.org_id(), id);
    // Recorded as DELETE, although the row is only deactivated.
    ctx.audit({.module = "LAB", .action = "DELETE", .entity_type = "diagnostic_test", .entity_id = id,
               .new_values = {{"is_active", false}}});
    return action_ok();
}

}  // namespace

void register_test_write_actions(ActionRegistry& registry) {
    registry.add("createDiagnosticTestAction", {.fallback = "Failed to create diagnostic test"}, create_test);
    registry.add("updateDiagnosticTestAction", {.fallback = "Failed to update diagnostic test"}, update_test);
    registry.add("deleteDiagnosticTestAction", {.fallback = "Failed to delete diagnostic test"}, delete_test);
}

}  // namespace vhms::diagnostics
