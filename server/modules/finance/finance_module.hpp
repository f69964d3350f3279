#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::finance {

// The accounting page: chart of accounts, journal vouchers and reversals, trial balance, fiscal
// periods. Other modules post through ledger.hpp.
void register_finance_actions(ActionRegistry& registry);
// A small chart, the fiscal periods and a few vouchers (one reversed) for a fresh installation;
// repeatable.
void seed_finance_demo(db::Connection& owner);

}  // namespace vhms::finance
