#pragma once
#include "access/action_registry.hpp"

namespace vhms::public_site {

// The public website, online booking, token status and the lobby boards: anonymous actions,
// always for the hospital profile's organisation.
void register_public_actions(ActionRegistry& registry);

}  // namespace vhms::public_site
