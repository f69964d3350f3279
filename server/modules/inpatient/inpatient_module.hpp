#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::inpatient {

// The bed and cabin inventory and the occupancy board's admissions and movements.
void register_inpatient_actions(ActionRegistry& registry);
// Wards, bed types, beds and cabins for a fresh installation, a few of them occupied by the
// demo patients; repeatable.
void seed_inpatient_demo(db::Connection& owner);

}  // namespace vhms::inpatient
