#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::emergency {

// The casualty desk: registration of any arrival, the open cases, and how each case ended.
void register_emergency_actions(ActionRegistry& registry);
// A few open casualty cases of every triage colour; repeatable.
void seed_emergency_demo(db::Connection& owner);

}  // namespace vhms::emergency
