#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/referrals/agents.hpp"

namespace vhms::referrals {

// The commission an invoice earns its referral agent, made and followed inside the invoice's
// own transaction: billing calls these and never writes the commission tables itself.

// The counter's referral decision, once "no referral" is set aside.
struct ReferralChoice {
    std::optional<std::string> agent_id;   // none: the patient's attribution, if any
    std::optional<double> rate_percent;    // the rate typed at the counter
};

struct ResolvedReferral {
    AgentRef agent;
    std::int64_t rate = 0;  // hundredths of a percent
};

// Before the invoice is written. A chosen agent must be an active agent of the organisation and
// a typed rate lie within 1-40 % (refused with the text to show); an attribution whose agent
// was archived since credits no one. nullopt: no referral.
std::optional<ResolvedReferral> resolve_invoice_referral(db::Transaction& tx, std::string_view org_id,
                                                         std::string_view patient_id,
                                                         const std::optional<std::string>& visit_id,
                                                         const ReferralChoice& choice);

struct ReferredInvoice {
    std::string invoice_id;
    std::string invoice_number;
    std::string patient_id;
    Money subtotal;
    Money discount;
};

// The commission on subtotal - discount at the resolved rate, PENDING approval and settlement,
// with the agent's code and name as they are now. An agent outside the commission programme
// keeps the referral on the invoice and earns nothing.
void record_invoice_commission(db::Transaction& tx, std::string_view org_id, const ReferredInvoice& invoice,
                               const ResolvedReferral& referral);

// After an edit: a commission neither approved nor paid yet is recomputed at its own rate.
void follow_invoice_edit(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id, Money subtotal,
                         Money discount);

// After a void or deletion: an unpaid commission is CANCELLED (its accrual reversed when it
// was approved); a paid one is REVERSED, what was paid moved to Referral Agent Recoverable.
void follow_invoice_void(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id,
                         std::string_view user_id);

// Whether any commission on the invoice was paid out: such an invoice is voided, never erased.
bool invoice_commission_paid(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id);

}  // namespace vhms::referrals
