#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::critical_care {

// Critical care units and tariffs, admissions to their beds, bedside observations and alerts.
void register_critical_care_actions(ActionRegistry& registry);
// The intake dossier's latest critical-care admission; called by register_critical_care_actions.
void register_dossier_section();
// An ICU and a CCU holding the demo's intensive and coronary beds, one patient admitted; repeatable.
void seed_critical_care_demo(db::Connection& owner);

}  // namespace vhms::critical_care
