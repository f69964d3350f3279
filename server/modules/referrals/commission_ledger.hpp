#pragma once
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/finance/ledger.hpp"

namespace vhms::referrals {

// The module name on the referral entries: only this module reverses them.
inline constexpr std::string_view kLedgerSource = "REFERRALS";

// Posted under this module's name.
finance::PostedEntry post_commission_entry(db::Transaction& tx, std::string_view org_id,
                                           finance::JournalEntryInput entry);

// The agent's running totals moved by what one change earned (or took back) and paid.
void add_to_agent_totals(db::Transaction& tx, std::string_view agent_id, Money earned, Money settled);

}  // namespace vhms::referrals
