#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::outpatient {

// Doctors and schedules, desk token booking, the OPD waiting queue and prescriptions.
void register_outpatient_actions(ActionRegistry& registry);
// Departments, doctors and weekly schedules for a fresh installation; repeatable.
void seed_outpatient_demo(db::Connection& owner);

}  // namespace vhms::outpatient
