#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::referrals {

// Referral partners, their attributed patients, the commissions invoices earn them, approval
// and payout. Billing, intake and admission call the module's C++ API (invoice_commissions.hpp,
// attributions.hpp) inside their own transactions.
void register_referral_actions(ActionRegistry& registry);

// Partners of the four types with attributions of the demo patients; repeatable. Runs before
// the invoices' demo, which bills the attributed patients.
void seed_referrals_demo(db::Connection& owner);
// Decisions on the demo commissions: approved, rejected and one settlement; repeatable. Runs
// after the invoices' demo.
void seed_commission_demo(db::Connection& owner);

}  // namespace vhms::referrals
