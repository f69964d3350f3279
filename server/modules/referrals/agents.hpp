#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::referrals {

// What the other referral records copy from an agent.
struct AgentRef {
    std::string id;
    std::string code;
    std::string name;
    std::string type;
    std::int64_t rate = 0;  // hundredths of a percent
    bool eligible = false;
    bool active = false;
};

// The organisation's agent; nullopt for an unknown id, a malformed one or another
// organisation's. Archived agents are found too (`active` false).
std::optional<AgentRef> find_agent(db::Transaction& tx, std::string_view org_id, std::string_view agent_id);

struct NewAgent {
    std::string full_name;
    std::string agent_type = "COMMUNITY_PC";
    std::string phone;
    std::int64_t rate = 0;
    std::optional<std::string> email, address, license_no, notes, compliance_notes;
    bool is_eligible = true;
    bool ethics_acknowledged = false;
    std::string created_by;
};

// The agent with the next code of the organisation's series (REF-00001, ...). Returns its id.
std::string create_referral_agent_atomic(db::Transaction& tx, std::string_view org_id, const NewAgent& agent);

// The new rate for future invoices, with a history row; commissions already made keep theirs.
// Refuses an unknown or archived agent.
void update_referral_agent_rate_atomic(db::Transaction& tx, std::string_view org_id, std::string_view agent_id,
                                       std::int64_t new_rate, std::string_view reason, std::string_view user_id);

// Archived: out of every directory and billing list; its commissions and settlements stay.
// Returns the agent as it was.
AgentRef deactivate_referral_agent(db::Transaction& tx, std::string_view org_id, std::string_view agent_id);

// Active agents whose code, name or phone holds the query (all when blank), by name; at most
// 50. Only what intake and admission screens may show: no rates, no money.
Json search_active_referral_agents(db::Transaction& tx, std::string_view org_id, std::string_view query);
// The same agents with the rate and eligibility the billing counter needs.
Json search_referral_agents_for_billing(db::Transaction& tx, std::string_view org_id, std::string_view query);

// Every column of the agent's row, as the directory shows it.
Json agent_row(db::Transaction& tx, std::string_view org_id, std::string_view agent_id);

}  // namespace vhms::referrals
