#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::referrals {

struct Attribution {
    std::string patient_id;
    std::optional<std::string> visit_id;  // none: attributed at registration
    std::string agent_id;
    std::string assigned_by;
    std::string notes;
};

// What intake, admission and the bed board call inside their own transaction when a referrer is
// chosen. The agent must be an active agent of the organisation ("Selected referral agent is
// inactive or unavailable." otherwise); the attribution in force for the same patient and visit
// is superseded. Returns the new attribution's id.
std::string attribute_referral(db::Transaction& tx, std::string_view org_id, const Attribution& attribution);

struct BillingAttribution {
    std::string attribution_id;
    std::string agent_id;
    std::string agent_code;
    std::string full_name;
    std::string agent_type;
    std::int64_t rate = 0;  // the agent's current rate, hundredths of a percent
    bool eligible = false;  // the agent is active and in the commission programme
    std::optional<std::string> visit_id;
};

// The visit's ACTIVE attribution, else the patient's newest ACTIVE one; nothing else.
std::optional<BillingAttribution> get_patient_referral_attribution_for_billing(
    db::Transaction& tx, std::string_view org_id, std::string_view patient_id,
    const std::optional<std::string>& visit_id);

// The record the billing counter reads (attributionId, referralAgentId, ..., source).
Json billing_attribution_json(const BillingAttribution& a);

}  // namespace vhms::referrals
