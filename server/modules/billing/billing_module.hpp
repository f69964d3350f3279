#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::billing {

// Billing: the hospital's service tariffs; invoices with their items, payments and ledger
// postings.
void register_billing_actions(ActionRegistry& registry);
// Demo tariffs of the hospital in every category and demo invoices in every status; repeatable.
void seed_billing_demo(db::Connection& owner);

}  // namespace vhms::billing
