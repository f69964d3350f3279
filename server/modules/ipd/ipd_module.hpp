#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::ipd {

void register_ipd_actions(ActionRegistry& registry);
// The intake dossier's latest ward stay; called by register_ipd_actions.
void register_dossier_section();
// Demo stays for a fresh installation: one admitted from the console, one discharged with its
// summary. Repeatable without duplicates.
void seed_ipd_demo(db::Connection& owner);

}  // namespace vhms::ipd
