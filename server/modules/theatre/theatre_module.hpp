#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::theatre {

// Theatre rooms and their bookings, and the read-only daycare list.
void register_theatre_actions(ActionRegistry& registry);
// The intake dossier's latest booking; called by register_theatre_actions.
void register_dossier_section();
// Two theatres with tomorrow's bookings, daycare rows, and "ot.manage" for theatre staff; repeatable.
void seed_theatre_demo(db::Connection& owner);

}  // namespace vhms::theatre
