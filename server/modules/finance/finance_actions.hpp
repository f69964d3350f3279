/*
 * Declares the two registration steps that register_finance_actions runs in turn.
 */
#pragma once
#include "access/action_registry.hpp"

namespace vhms::finance {

void register_ledger_actions(ActionRegistry& registry);
void register_period_actions(ActionRegistry& registry);

}  // namespace vhms::finance
