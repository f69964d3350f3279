#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::billing {

// Billing: the hospital's service tariffs.
void register_billing_actions(ActionRegistry& registry);
// Demo tariffs of the hospital in every category; repeatable.
void seed_billing_demo(db::Connection& owner);

}  // namespace vhms::billing
