#pragma once
#include "access/action_registry.hpp"

namespace vhms {

// getAuditLogsAction (the settings page's audit view) and getRecentActivityAction (the
// header's "Recent System Activity" panel).
void register_audit_actions(ActionRegistry& registry);

}  // namespace vhms
