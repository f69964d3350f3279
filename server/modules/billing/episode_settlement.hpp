#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/billing/invoice_writer.hpp"

namespace vhms::billing {

// The end of an episode: its one settlement invoice, then the discharge that closes it and frees
// its beds and cabins. Both lock the episode first; refusals throw ActionError.

inline constexpr std::string_view kNothingToSettle =
    "No billable services remaining. Please restore an excluded item or add a service charge.";

struct SettlementRequest {
    std::string patient_id, episode_id, cashier_id;
    Money discount;
    std::optional<std::string> discount_reason;
    Money initial_payment;
    std::string payment_method = "CASH";
    std::optional<std::string> referral_agent_id;
    std::optional<std::string> notes;
    std::vector<std::string> excluded_reference_ids;
    std::optional<std::string> request_id;  // a retry gets the first invoice
};

// The episode's unbilled lines now, less the excluded ones, as one settlement invoice through
// the invoice writer (numbering, ledger posting, the commission of the episode's agent, else the
// one given, else the patient's attribution), with its initial payment. 0 <= discount <= the
// included subtotal; the payment at most the net and through a channel offered for episodes.
IssuedInvoice create_episode_settlement_invoice_atomic_v2(db::Transaction& tx, std::string_view org_id,
                                                          const SettlementRequest& request);

inline constexpr std::string_view kUnbilledCharges = "UNBILLED_EPISODE_CHARGES";
inline constexpr std::string_view kPaymentDue = "EPISODE_PAYMENT_DUE";

struct DischargeRequest {
    std::string episode_id;
    std::optional<std::string> patient_id;
    std::string discharge_type = "NORMAL";
    std::string final_diagnosis;
    std::optional<std::string> hospital_course, discharge_advice, followup_instructions;
    std::string actor;
};

struct Discharge {
    std::string episode_id, patient_id, discharged_at;
    int units_released = 0;
};

// Refused with kUnbilledCharges while any line is unbilled (excluded ones too) and with
// kPaymentDue while an invoice of the episode is owed; otherwise the episode CLOSED with its
// discharge details and every ACTIVE bed or cabin of its visits released VACANT through the
// bed-claim module (which ends a critical-care stay in it).
Discharge complete_episode_discharge_atomic_v2(db::Transaction& tx, std::string_view org_id,
                                               const DischargeRequest& request);

}  // namespace vhms::billing
