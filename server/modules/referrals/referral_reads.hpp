#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::referrals {

// What the referral page reads. Every read is of the organisation's rows only.

// Agents not archived, by name, every column.
Json referral_agents(db::Transaction& tx, std::string_view org_id);

// {agent, commissions, settlements, rateHistory, attributions}; nullopt for an unknown agent.
std::optional<Json> referral_agent_profile(db::Transaction& tx, std::string_view org_id, std::string_view agent_id);

struct CommissionFilter {
    std::optional<std::string> agent_id;
    std::optional<std::string> settlement_status;  // none: any
    std::int64_t limit = 100;
};
// Newest first, each with `invoice` {invoice_number, grand_total, status} (null once the
// invoice was removed) and `patient` {full_name, patient_code}.
Json referral_commissions(db::Transaction& tx, std::string_view org_id, const CommissionFilter& filter);

// Newest first, at most 100, each with the agent's `agent_code` and `full_name`.
Json referral_settlements(db::Transaction& tx, std::string_view org_id, const std::optional<std::string>& agent_id);

// totalAgents, activeAgents, totalReferredPatients and the four money figures, which leave out
// CANCELLED and REVERSED commissions (kept per agent by the database as commissions change).
Json referral_summary_metrics(db::Transaction& tx, std::string_view org_id);

// {summary, monthly, yearly, top_agents} over commissions and attributions made in
// [start, end) (ISO timestamps; either may be absent), months and years counted in Dhaka.
Json get_referral_performance_analytics(db::Transaction& tx, std::string_view org_id,
                                        const std::optional<std::string>& agent_id,
                                        const std::optional<std::string>& start,
                                        const std::optional<std::string>& end);

}  // namespace vhms::referrals
