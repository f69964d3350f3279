/*
 * Implements the referral commission actions. Each handler reads and checks its JSON arguments,
 * calls the commission procedures or reads inside ctx.tx, and audits the change. It then wraps the
 * result with action_ok, or returns action_fail for input it refuses. register_commission_actions
 * binds each handler to its action name, permission and failure message through referral_options.
 */
#include <algorithm>

#include "core/args.hpp"
#include "core/text.hpp"
#include "modules/referrals/commission_procedures.hpp"
#include "modules/referrals/referral_reads.hpp"
#include "modules/referrals/referrals_actions.hpp"

namespace vhms::referrals {
namespace {

// These set upper bounds for note and reason text, for commissionIds in one settlement, and for
// the ledger's limit argument.
constexpr std::size_t kMaxNote = 500;
constexpr std::size_t kMaxSelection = 500;
constexpr std::int64_t kMaxListed = 500;

// A missing id becomes an empty string. The procedures report that as "Commission record not
// found." because it is not a UUID.
std::string commission_id_of(const Json& a) {
    return id_argument(a, "commissionId", "Commission record not found.").value_or("");
}

Json get_commissions(ActionContext& ctx, const Json& a) {
    CommissionFilter filter{.agent_id = id_argument(a, "agentId", "Referral agent not found"),
                            .limit = args::integer_or(a, "limit", 100, 1, kMaxListed)};
    // The status is trimmed, and blank or ALL leaves the filter unset. Any other value must be one
    // of the five ledger statuses, compared case-sensitively, so "paid" is refused.
    const std::string status = text::trim(args::text_or(a, "settlementStatus", "ALL"));
    static constexpr std::string_view kStatuses[] = {"PENDING", "PARTIAL", "PAID", "CANCELLED", "REVERSED"};
    if (!status.empty() && status != "ALL") {
        if (std::find(std::begin(kStatuses), std::end(kStatuses), status) == std::end(kStatuses))
            return action_fail("Unknown settlement status: " + status);
        filter.settlement_status = status;
    }
    return action_ok(referral_commissions(ctx.tx, ctx.org_id(), filter));
}

Json approve(ActionContext& ctx, const Json& a) {
    const std::string id = commission_id_of(a);
    // Notes are optional; the audit records null when none were given.
    const auto notes = args::trimmed_text(a, "notes", "Approval notes", kMaxNote);
    approve_referral_commission_atomic(ctx.tx, ctx.org_id(), id, notes, ctx.user_id());
    ctx.audit({.module = "REFERRAL", .action = "APPROVE", .entity_type = "referral_commission", .entity_id = id,
               .new_values = {{"approval_status", "APPROVED"}, {"notes", notes ? Json(*notes) : Json(nullptr)}}});
    return action_ok({{"success", true}});
}

Json reject(ActionContext& ctx, const Json& a) {
    const std::string reason = args::trimmed_text(a, "reason", "Rejection reason", kMaxNote).value_or("");
    // Length is counted in UTF-8 characters after trimming, so "ok" (2) is refused and a
    // three-letter reason passes. This check runs before the commission id is read.
    if (text::utf8_length(reason) < 3) return action_fail("Rejection reason is required (minimum 3 characters).");
    const std::string id = commission_id_of(a);
    reject_referral_commission_atomic(ctx.tx, ctx.org_id(), id, reason, ctx.user_id());
    ctx.audit({.module = "REFERRAL", .action = "REJECT", .entity_type = "referral_commission", .entity_id = id,
               .new_values = {{"approval_status", "REJECTED"}, {"reason", reason}}});
    return action_ok({{"success", true}});
}

std::vector<std::string> commission_ids_of(const Json& a) {
    std::vector<std::string> ids;
    // An absent or null commissionIds gives an empty list, which settle then refuses with its own
    // message. Any entry that is not a UUID string is reported as a missing commission.
    const auto it = a.find("commissionIds");
    if (it == a.end() || it->is_null()) return ids;
    if (!it->is_array()) throw ActionError("commissionIds must be a list of commission ids.");
    if (it->size() > kMaxSelection)
        throw ActionError("Settle at most " + std::to_string(kMaxSelection) + " commissions at once.");
    for (const Json& id : *it) {
        if (!id.is_string() || !args::is_uuid(id.get<std::string>()))
            throw ActionError("Commission record not found.");
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

Json settle(ActionContext& ctx, const Json& a) {
    SettlementRequest request{.agent_id = id_argument(a, "agentId", "Referral agent not found").value_or(""),
                              .commission_ids = commission_ids_of(a),
                              .transaction_reference =
                                  args::trimmed_text(a, "transactionReference", "Transaction reference", 120),
                              .notes = args::trimmed_text(a, "notes", "Disbursement notes", kMaxNote),
                              .request_id = args::request_id(a),
                              .user_id = ctx.user_id()};
    // An empty selection is refused here even when requestId names an earlier settlement. The
    // procedure's own emptiness check comes only after its replay lookup.
    if (request.commission_ids.empty())
        return action_fail("Please select at least one pending commission to settle.");
    // Without paymentMethod the payout defaults to BANK_TRANSFER. The procedure refuses names that
    // are not payout methods.
    request.payment_method = args::trimmed_text(a, "paymentMethod", "Disbursement method", 40).value_or("BANK_TRANSFER");
    const Settlement settled = settle_referral_commissions_atomic(ctx.tx, ctx.org_id(), request);
    // A replayed submission returns the first settlement's numbers but is not audited a second
    // time.
    if (!settled.replayed)
        ctx.audit({.module = "REFERRAL", .action = "SETTLE", .entity_type = "referral_settlement",
                   .entity_id = settled.settlement_id,
                   .new_values = {{"settlement_number", settled.settlement_number},
                                  {"net_paid_amount", settled.net_paid.to_double()},
                                  {"commission_count", request.commission_ids.size()},
                                  {"payment_method", request.payment_method}}});
    return action_ok({{"settlementNumber", settled.settlement_number},
                      {"netPaidAmount", settled.net_paid.to_double()},
                      {"settlementId", settled.settlement_id}});
}

Json get_settlements(ActionContext& ctx, const Json& a) {
    return action_ok(
        referral_settlements(ctx.tx, ctx.org_id(), id_argument(a, "agentId", "Referral agent not found")));
}

}  // namespace

// Approval and rejection share the approve permission, and settling needs the separate pay
// permission.
void register_commission_actions(ActionRegistry& registry) {
    // {agentId?, settlementStatus? ("ALL"), limit? (100, max 500)} -> commissions with invoice and patient
    registry.add("getReferralCommissionsAction",
                 referral_options("referral.commission.view", "Failed to load commission ledger"), get_commissions);
    // {commissionId, notes?} -> {success}
    registry.add("approveCommissionAction",
                 referral_options("referral.commission.approve", "Failed to approve commission"), approve);
    // {commissionId, reason} -> {success}
    registry.add("rejectCommissionAction",
                 referral_options("referral.commission.approve", "Failed to reject commission"), reject);
    // {agentId, commissionIds, paymentMethod?, transactionReference?, notes?, requestId?}
    //   -> {settlementNumber, netPaidAmount, settlementId}
    registry.add("settleReferralCommissionsAction",
                 referral_options("referral.commission.pay", "Failed to settle commissions"), settle);
    // {agentId?} -> settlements, newest first, at most 100
    registry.add("getReferralSettlementsAction",
                 referral_options("referral.commission.view", "Failed to load settlements"), get_settlements);
}

}  // namespace vhms::referrals
