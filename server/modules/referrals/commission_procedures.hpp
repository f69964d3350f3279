#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/money.hpp"

namespace vhms::referrals {

// Management's decisions on commissions and their payout, each inside the caller's transaction
// with the commissions locked. Refusals are thrown as ActionError with the text to show.

// APPROVED, with the accrual posted (Referral Commission Expense against Referral Commission
// Payable). Only while approval and settlement are both PENDING: of an approval and a rejection
// racing, one wins.
void approve_referral_commission_atomic(db::Transaction& tx, std::string_view org_id, std::string_view commission_id,
                                        const std::optional<std::string>& notes, std::string_view user_id);

// REJECTED and CANCELLED: it no longer counts towards the agent's earnings. The same window.
void reject_referral_commission_atomic(db::Transaction& tx, std::string_view org_id, std::string_view commission_id,
                                       std::string_view reason, std::string_view user_id);

struct SettlementRequest {
    std::string agent_id;
    std::vector<std::string> commission_ids;
    std::string payment_method = "BANK_TRANSFER";
    std::optional<std::string> transaction_reference;
    std::optional<std::string> notes;
    std::optional<std::string> request_id;  // the same submission twice gives the first settlement
    std::string user_id;
};

struct Settlement {
    std::string settlement_id;
    std::string settlement_number;
    Money net_paid;
    bool replayed = false;
};

// Pays each selected commission's pending amount in full in one numbered settlement, with one
// entry (Payable against the payout method's cash, bank or mobile-money account) and the
// agent's settled total. Every selected commission must be this agent's, APPROVED and still
// PENDING; otherwise nothing is paid. Locks the commissions in id order, so two settlements of
// the same commissions run one after the other and the second finds them paid.
Settlement settle_referral_commissions_atomic(db::Transaction& tx, std::string_view org_id,
                                              const SettlementRequest& request);

}  // namespace vhms::referrals
