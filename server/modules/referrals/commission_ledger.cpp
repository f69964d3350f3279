/*
 * Posts the commission journal entries under the module's source name and moves an agent's running
 * totals.
 */
#include "modules/referrals/commission_ledger.hpp"

namespace vhms::referrals {

finance::PostedEntry post_commission_entry(db::Transaction& tx, std::string_view org_id,
                                           finance::JournalEntryInput entry) {
    entry.source_module = std::string(kLedgerSource);
    return finance::post_journal_entry(tx, org_id, entry);
}

void add_to_agent_totals(db::Transaction& tx, std::string_view agent_id, Money earned, Money settled) {
    // A change that moves neither total skips the update.
    if (earned == Money() && settled == Money()) return;
    tx.exec("UPDATE referral_agents SET total_commission_earned = total_commission_earned + $2::numeric, "
            " total_commission_settled = total_commission_settled + $3::numeric WHERE id = $1::uuid",
            agent_id, earned, settled);
}

}  // namespace vhms::referrals
