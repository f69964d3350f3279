/*
 * Links a billed invoice to a referral agent's commission and keeps that commission in step with
 * the invoice, all inside the caller's transaction. resolve_invoice_referral runs first and picks
 * the agent and the rate, either from the counter's choice or from the patient's attribution.
 * record_invoice_commission then inserts one PENDING row. Later edits recompute only rows still
 * pending both approval and settlement, and a void closes every row not yet CANCELLED or REVERSED,
 * reversing or posting ledger entries. Each change to a row's commission is mirrored into the
 * agent's totals through add_to_agent_totals, as the new amount or as the difference.
 */
#include "modules/referrals/invoice_commissions.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "modules/finance/ledger.hpp"
#include "modules/referrals/attributions.hpp"
#include "modules/referrals/commission_ledger.hpp"
#include "modules/referrals/referral_rules.hpp"

namespace vhms::referrals {

std::optional<ResolvedReferral> resolve_invoice_referral(db::Transaction& tx, std::string_view org_id,
                                                         std::string_view patient_id,
                                                         const std::optional<std::string>& visit_id,
                                                         const ReferralChoice& choice) {
    std::optional<AgentRef> agent;
    // An explicit choice is strict: a missing or archived agent stops the invoice with a message.
    // An attribution that no longer leads to an active agent instead means no referral, with no
    // error.
    if (choice.agent_id) {
        agent = find_agent(tx, org_id, *choice.agent_id);
        if (!agent) throw ActionError("The referral agent was not found.");
        if (!agent->active)
            throw ActionError("Referral partner " + agent->code +
                              " is archived. Choose another partner or \"No Referral / Direct\".");
    } else {
        const auto attributed = get_patient_referral_attribution_for_billing(tx, org_id, patient_id, visit_id);
        if (!attributed) return std::nullopt;
        agent = find_agent(tx, org_id, attributed->agent_id);
        if (!agent || !agent->active) return std::nullopt;
    }
    // The agent's stored rate is used unless it is zero or negative, in which case kDefaultRate
    // (1000) applies. A rate typed at the counter overrides both: 7.5 becomes 750, and an
    // out-of-range or over-precise rate is refused with kRateRefusal.
    std::int64_t rate = agent->rate > 0 ? agent->rate : kDefaultRate;
    if (choice.rate_percent) {
        const auto typed = rate_from_percent(*choice.rate_percent);
        if (!typed) throw ActionError(std::string(kRateRefusal));
        rate = *typed;
    }
    return ResolvedReferral{std::move(*agent), rate};
}

void record_invoice_commission(db::Transaction& tx, std::string_view org_id, const ReferredInvoice& invoice,
                               const ResolvedReferral& referral) {
    // For an ineligible agent, no commission row and no agent total is written.
    if (!referral.agent.eligible) return;
    // Capping the discount at the subtotal keeps the base at zero or above. For example, subtotal
    // 1000.00 with discount 1200.00 stores discount 1000.00, base 0 and commission 0.
    const Money discount = std::min(invoice.discount, invoice.subtotal);
    const Money base = invoice.subtotal - discount;
    const Money amount = commission_on(base, referral.rate);
    // amount_pending starts equal to the commission, because $12 is bound twice. The rate is
    // stored as numeric text such as 7.50, and the agent's code and name are copied into the row
    // as snapshots.
    tx.exec("INSERT INTO referral_commissions (organization_id, referral_agent_id, referral_code_snapshot, "
            " referral_name_snapshot, invoice_id, invoice_number, patient_id, billing_subtotal, discount_amount, "
            " commission_base_amount, commission_rate_percent, commission_amount, amount_pending) "
            "VALUES ($1, $2::uuid, $3, $4, $5::uuid, $6, $7::uuid, $8::numeric, $9::numeric, $10::numeric, "
            " $11::numeric, $12::numeric, $12::numeric)",
            org_id, referral.agent.id, referral.agent.code, referral.agent.name, invoice.invoice_id,
            invoice.invoice_number, invoice.patient_id, invoice.subtotal, discount, base,
            rate_text(referral.rate), amount);
    // The agent's totals grow by the new commission in the same transaction, so rolling back the
    // invoice also undoes the totals.
    add_to_agent_totals(tx, referral.agent.id, amount, Money());
}

void follow_invoice_edit(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id, Money subtotal,
                         Money discount) {
    discount = std::min(discount, subtotal);  // an edit may discount the tax away too
    // FOR UPDATE locks the matching rows until the transaction ends. Rows already approved or
    // settled are not selected, so they keep their old amounts.
    const auto r = tx.exec(
        "SELECT id, referral_agent_id, commission_rate_percent::text, commission_amount::text "
        "FROM referral_commissions WHERE organization_id = $1 AND invoice_id = $2::uuid "
        " AND approval_status = 'PENDING' AND settlement_status = 'PENDING' FOR UPDATE",
        org_id, invoice_id);
    for (int i = 0; i < r.size(); ++i) {
        // Every row gets the same base; only its stored rate differs, read back from text (7.50 ->
        // 750).
        const Money base = subtotal - discount;
        const Money amount = commission_on(base, rate_from_text(r[i].str(2)));
        tx.exec("UPDATE referral_commissions SET billing_subtotal = $2::numeric, discount_amount = $3::numeric, "
                " commission_base_amount = $4::numeric, commission_amount = $5::numeric, "
                " amount_pending = $5::numeric, updated_at = now() WHERE id = $1::uuid",
                r[i].str(0), subtotal, discount, base, amount);
        // The totals move by the difference only: a commission going from 75.00 to 60.00 adds
        // -15.00 to the agent.
        add_to_agent_totals(tx, r[i].str(1), amount - *Money::parse(r[i].str(3)), Money());
    }
}

void follow_invoice_void(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id,
                         std::string_view user_id) {
    // Rows already CANCELLED or REVERSED are skipped, so a second run over the same invoice finds
    // nothing to change. Ordering by id locks the rows in a fixed order.
    const auto r = tx.exec(
        "SELECT id, referral_agent_id, invoice_number, approval_status, commission_amount::text, amount_paid::text, "
        " amount_pending::text, accrual_entry_id FROM referral_commissions "
        "WHERE organization_id = $1 AND invoice_id = $2::uuid AND settlement_status NOT IN ('CANCELLED', 'REVERSED') "
        "ORDER BY id FOR UPDATE",
        org_id, invoice_id);
    for (int i = 0; i < r.size(); ++i) {
        const db::Row c = r[i];
        const std::string id = c.str(0);
        const std::string number = c.str(2);
        const Money paid = *Money::parse(c.str(5));
        const Money pending = *Money::parse(c.str(6));
        // Only an approved row that has an accrual entry has something in the ledger to reverse or
        // to release from payable.
        const bool accrued = c.str(3) == "APPROVED" && !c.is_null(7);
        // When nothing was paid, the accrual (if any) is reversed and the row becomes CANCELLED.
        // An unapproved row posts nothing.
        if (paid == Money()) {
            if (accrued)
                finance::reverse_journal_entry(tx, org_id,
                                               {.entry_id = c.str(7),
                                                .reason = "Invoice " + number + " voided: referral commission cancelled",
                                                .source_module = std::string(kLedgerSource),
                                                .posted_by = std::string(user_id)});
        } else {
            // When something was paid, the paid part becomes recoverable from the agent and any
            // accrued pending part leaves payable, both credited to expense. For example, paid
            // 300.00 with accrued pending 200.00 debits 300.00 and 200.00 and credits 500.00.
            post_commission_entry(tx, org_id,
                                  {.description = "Commission paid on voided invoice " + number + " recoverable from " +
                                                  "the referral partner",
                                   .reference_type = "REFERRAL_COMMISSION_REVERSAL",
                                   .reference_id = id,
                                   .lines = {finance::debit_line(finance::kReferralAgentRecoverable, paid, number),
                                             finance::debit_line(finance::kReferralCommissionPayable,
                                                                 accrued ? pending : Money(), number),
                                             finance::credit_line(finance::kReferralCommissionExpense,
                                                                  paid + (accrued ? pending : Money()), number)},
                                   .posted_by = std::string(user_id)});
        }
        // amount_pending goes to zero in both cases, while amount_paid is left as it was on the
        // row.
        tx.exec("UPDATE referral_commissions SET settlement_status = $2, amount_pending = 0, updated_at = now() "
                "WHERE id = $1::uuid",
                id, paid == Money() ? "CANCELLED" : "REVERSED");
        // The whole commission, paid or not, is taken off the agent's totals.
        add_to_agent_totals(tx, c.str(1), -*Money::parse(c.str(4)), Money());
    }
}

// Rows of any status count here, REVERSED ones included, because only amount_paid is tested.
bool invoice_commission_paid(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id) {
    return !tx.exec("SELECT 1 FROM referral_commissions WHERE organization_id = $1 AND invoice_id = $2::uuid "
                    " AND amount_paid > 0 LIMIT 1",
                    org_id, invoice_id)
                .empty();
}

}  // namespace vhms::referrals
