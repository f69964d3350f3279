#pragma once
#include "access/action_registry.hpp"

namespace vhms::public_site {

// The public website, online booking, token status and the lobby boards: anonymous actions,
// always for the hospital profile's organisation.
// `reads_per_address`: anonymous reads one address may make in ten minutes.
void register_public_actions(ActionRegistry& registry, int reads_per_address);

}  // namespace vhms::public_site
