/*
 * Serves the settings page's role matrix and its one-key edits. role_matrix lists the roles table
 * rows whose names are canonical, in kCanonicalRoles order, each with its built-in default keys
 * and the keys this organisation granted. update_role_permission checks its arguments, then writes
 * one grant or revoke without duplicating anything. Only a real change is audited, and that change
 * also empties the session cache so users pick it up at their next request. Both actions work
 * inside the context's transaction and share granted_keys, so the page gets the same sorted list
 * before and after an edit.
 */
#include "access/role_actions.hpp"

#include <algorithm>

#include "access/permissions.hpp"
#include "core/args.hpp"
#include "core/roles.hpp"

namespace vhms {
namespace {

// Only names listed in kCanonicalRoles count; a roles row with any other name is left out of
// role_matrix and reported as not found by update_role_permission.
bool is_canonical(std::string_view role) {
    return std::find(kCanonicalRoles.begin(), kCanonicalRoles.end(), role) != kCanonicalRoles.end();
}

// Returns one role's grants in one organisation, sorted by key; an empty JSON array when nothing
// is granted.
Json granted_keys(db::Transaction& tx, std::string_view org, std::string_view role_id) {
    auto r = tx.exec("SELECT permission_key FROM role_permissions WHERE organization_id = $1 AND role_id = $2::uuid "
                     "ORDER BY permission_key",
                     org, role_id);
    Json keys = Json::array();
    for (int i = 0; i < r.size(); ++i) keys.push_back(r[i].str(0));
    return keys;
}

// The outer loop over kCanonicalRoles sets the output order, not the query's name order. A
// canonical name with no roles row is skipped, and a name on two rows yields two entries. Each
// match costs one more granted_keys query.
Json role_matrix(ActionContext& ctx, const Json&) {
    auto r = ctx.tx.exec("SELECT id, name, coalesce(description, '') FROM roles ORDER BY name");
    Json roles = Json::array();
    for (const auto canonical : kCanonicalRoles) {
        for (int i = 0; i < r.size(); ++i) {
            if (r[i].str(1) != canonical) continue;
            roles.push_back({{"id", r[i].str(0)},
                             {"name", r[i].str(1)},
                             {"description", r[i].str(2)},
                             {"defaultKeys", default_role_permissions(canonical)},
                             {"grantedKeys", granted_keys(ctx.tx, ctx.org_id(), r[i].str(0))}});
        }
    }
    // canManage only mirrors the settings.manage_roles key that the update action is registered
    // under, so the page can enable or disable editing.
    return action_ok({{"roles", std::move(roles)},
                      {"permissions", permission_keys()},
                      {"extraPermissions", extra_permission_keys()},
                      {"canManage", ctx.has_permission("settings.manage_roles")}});
}

Json update_role_permission(ActionContext& ctx, const Json& a, SessionBuilder& sessions) {
    const std::string role_id = args::text_or(a, "roleId", "");
    const std::string key = args::text_or(a, "permissionKey", "");
    // granted must be given; when it is absent it arrives empty and is refused before any key or
    // role lookup.
    const auto granted = args::boolean(a, "granted");
    if (!granted) throw ActionError("State whether the permission is granted (true) or revoked (false).");
    // The key is checked before the role, so an unknown key is reported even alongside a bad
    // roleId; at most 100 characters of it are echoed back.
    if (!is_grantable_key(key)) throw ActionError("Unknown permission key: " + key.substr(0, 100));
    // A malformed id gets the same answer as a missing role and never reaches the ::uuid cast in
    // the query.
    if (!args::is_uuid(role_id)) throw ActionError("Role not found.");
    auto role = ctx.tx.exec("SELECT name FROM roles WHERE id = $1::uuid", role_id);
    if (role.empty() || !is_canonical(role[0].str(0))) throw ActionError("Role not found.");
    const std::string role_name = role[0].str(0);
    // super_admin is refused outright, so this action never writes or removes a role_permissions
    // row for it.
    if (role_name == "super_admin") throw ActionError("The super administrator holds every permission already.");

    // Idempotent both ways: a repeated click or a colleague's identical change writes nothing.
    const auto changed =
        *granted ? ctx.tx.exec("INSERT INTO role_permissions (organization_id, role_id, permission_key, granted_by) "
                               "VALUES ($1, $2::uuid, $3, $4) ON CONFLICT DO NOTHING RETURNING id",
                               ctx.org_id(), role_id, key, ctx.user_id())
                 : ctx.tx.exec("DELETE FROM role_permissions WHERE organization_id = $1 AND role_id = $2::uuid "
                               "AND permission_key = $3 RETURNING id",
                               ctx.org_id(), role_id, key);
    // RETURNING id gives a row only when the insert or delete touched one, so audit and cache
    // flush happen only on a real change. Example: granting a key already held hits ON CONFLICT DO
    // NOTHING and returns no rows, and the call still answers with the unchanged list.
    if (!changed.empty()) {
        const Json before = {{"role", role_name}, {"permission_key", key}, {"granted", !*granted}};
        const Json after = {{"role", role_name}, {"permission_key", key}, {"granted", *granted}};
        // The entity id joins role and key; for a role doctor and key billing.collect it is
        // doctor:billing.collect. before and after differ only in granted.
        ctx.audit({"IAM", *granted ? "CREATE" : "DELETE", "role_permission", role_name + ":" + key, before, after});
        // Clears every cached session, not just those holding this role, because the cache is
        // keyed by sign-in rather than by role.
        sessions.forget_all();
    }
    // grantedKeys is read again in the same transaction, so it already reflects this grant or
    // revoke.
    return action_ok({{"roleId", role_id},
                      {"permissionKey", key},
                      {"granted", *granted},
                      {"grantedKeys", granted_keys(ctx.tx, ctx.org_id(), role_id)}});
}

}  // namespace

// The update lambda holds the registry's SessionBuilder by reference, so that builder must outlive
// the registered action.
void register_role_actions(ActionRegistry& registry) {
    // {} -> {roles: [{id, name, description, defaultKeys, grantedKeys}], permissions, extraPermissions, canManage}
    registry.add("getRolePermissionsAction", {.permission = "settings.view", .fallback = "Failed to load role permissions"},
                 role_matrix);
    // {roleId, permissionKey, granted} -> {roleId, permissionKey, granted, grantedKeys}
    registry.add("updateRolePermissionAction",
                 {.permission = "settings.manage_roles", .fallback = "Failed to update role permission"},
                 [&sessions = registry.sessions()](ActionContext& ctx, const Json& a) {
                     return update_role_permission(ctx, a, sessions);
                 });
}

}  // namespace vhms
