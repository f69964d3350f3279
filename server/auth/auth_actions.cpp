/*
 * Registers two actions with partial_session set: one returns the caller's session record, the
 * other clears the must-change-password flag once the database shows a real change.
 */
#include "auth/auth_actions.hpp"

#include "auth/security_events.hpp"

namespace vhms::auth {
namespace {

Json current_session(ActionContext& ctx, const Json&) { return action_ok(ctx.session.to_json()); }

// Clears the temporary-password flag only once the password really changed after the
// temporary one was issued.
Json complete_password_change(ActionContext& ctx, const Json&) {
    // A profile with no temporary_password_set_at is cleared without any check on the password.
    auto r = ctx.tx.exec(
        "UPDATE profiles p SET must_change_password = false, updated_at = now() FROM auth_users u "
        "WHERE p.id = $1 AND u.id = p.id "
        " AND (p.temporary_password_set_at IS NULL OR u.password_changed_at > p.temporary_password_set_at) "
        "RETURNING p.must_change_password",
        ctx.user_id());
    // No row means either no profile or a password unchanged since the temporary one was issued.
    // Both answer success false and record no security event.
    if (r.empty()) {
        return {{"success", false},
                {"must_change_password", true},
                {"error", "The temporary password has not been changed yet."}};
    }
    record_security_event(ctx.tx, ctx.user_id(), {"UPDATE", "temporary_password", "", {{"cleared", true}}}, ctx.client);
    return {{"success", true}, {"must_change_password", false}};
}

}  // namespace

void register_auth_actions(ActionRegistry& registry) {
    registry.add("getCurrentUserSessionAction",
                 {.permission = "", .fallback = "Failed to load the session", .partial_session = true},
                 current_session);
    registry.add("complete_current_user_password_change",
                 {.permission = "", .fallback = "Failed to complete the password change", .partial_session = true},
                 complete_password_change);
}

}  // namespace vhms::auth
