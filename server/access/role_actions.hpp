#pragma once
#include "access/action_registry.hpp"

namespace vhms {

// The settings page's role matrix: getRolePermissionsAction (every canonical role with its
// default keys and its grants in this organisation) and updateRolePermissionAction (grant or
// revoke one key of one role, audited; signed-in users see the change at their next request).
void register_role_actions(ActionRegistry& registry);

}  // namespace vhms
