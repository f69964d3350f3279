#pragma once
#include "access/action_registry.hpp"

namespace vhms::auth {

// getCurrentUserSessionAction and complete_current_user_password_change.
void register_auth_actions(ActionRegistry& registry);

}  // namespace vhms::auth
