#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::patients {

void register_patients_actions(ActionRegistry& registry);
// Demo patients for a fresh installation; repeatable without duplicates.
void seed_patients_demo(db::Connection& owner);

}  // namespace vhms::patients
