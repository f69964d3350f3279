/*
 * Parses the embedded permissions JSON once into the grantable keys, extra keys and per-role
 * defaults, and decides whether a session holds a permission. The check goes through role
 * shortcuts, then explicit grants, then the defaults of the session's roles.
 */
#include "access/permissions.hpp"

#include <algorithm>
#include <map>

#include "core/json.hpp"

namespace vhms::embedded {
extern const std::string_view permissions_json;
}

namespace vhms {
namespace {
struct PermissionTable {
    std::vector<std::string> keys;
    std::vector<std::string> extra;
    std::map<std::string, std::vector<std::string>, std::less<>> defaults;
};

const PermissionTable& table() {
    // Built on first use and kept for the process's lifetime; later calls reuse the parsed table.
    static const PermissionTable t = [] {
        const Json source = Json::parse(embedded::permissions_json);
        PermissionTable out;
        out.keys = source.at("permissions").get<std::vector<std::string>>();
        out.extra = source.at("extraPermissions").get<std::vector<std::string>>();
        for (const auto& [role, keys] : source.at("defaultRolePermissions").items())
            out.defaults[role] = keys.get<std::vector<std::string>>();
        return out;
    }();
    return t;
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

const std::vector<std::string>& permission_keys() { return table().keys; }

const std::vector<std::string>& extra_permission_keys() { return table().extra; }

bool is_grantable_key(std::string_view key) {
    return contains(table().keys, key) || contains(table().extra, key);
}

const std::vector<std::string>& default_role_permissions(std::string_view role) {
    // A role with no defaults gets this shared empty list.
    static const std::vector<std::string> none;
    const auto& defaults = table().defaults;
    const auto it = defaults.find(role);
    return it == defaults.end() ? none : it->second;
}

bool has_permission(const Session& session, std::string_view key) {
    // A session missing a user, an organisation or any role is refused before any grant is looked
    // at.
    if (!session.has_user_and_organization() || session.roles.empty()) return false;
    if (contains(session.roles, "super_admin")) return true;
    // A hospital administrator asking for "settings.manage_roles" falls through, so that key can
    // still pass through an explicit grant or a role default.
    if (contains(session.roles, "hospital_administrator") && key != "settings.manage_roles") return true;
    if (contains(session.permissions, "*") || contains(session.permissions, key)) return true;
    return std::any_of(session.roles.begin(), session.roles.end(),
                       [&](const std::string& role) { return contains(default_role_permissions(role), key); });
}

void require_permission(const Session& session, std::string_view key) {
    // The exception carries the key that was refused.
    if (!has_permission(session, key)) throw PermissionDenied(key);
}

}  // namespace vhms
