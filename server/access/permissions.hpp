#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "access/session.hpp"

namespace vhms {

// The permission table and default role grants shared with the client.
const std::vector<std::string>& permission_keys();
// Keys the actions check beyond the table (for example "billing.collect"); grantable like the rest.
const std::vector<std::string>& extra_permission_keys();
bool is_grantable_key(std::string_view key);
const std::vector<std::string>& default_role_permissions(std::string_view role);

// Administrators first, then keys granted through role_permissions ("*" grants all), then the
// default grants of the session's roles. No user, organisation or role: refused.
bool has_permission(const Session& session, std::string_view key);

class PermissionDenied : public std::runtime_error {
public:
    explicit PermissionDenied(std::string_view key)
        : std::runtime_error("403 Forbidden: Missing required permission [" + std::string(key) + "]") {}
};
void require_permission(const Session& session, std::string_view key);

// A signed-in user of an organisation who holds no role there.
inline constexpr std::string_view kNoRoleRefusal =
    "403 Forbidden: No role is assigned to your account in this hospital organization. Ask an administrator.";

}  // namespace vhms
