/*
 * Carries out approval, rejection and settlement of referral commissions against the database and
 * the finance ledger. Approval and rejection start from lock_undecided, which row-locks the
 * commission and refuses it unless both statuses are PENDING. Approval then posts the accrual, and
 * rejection takes the amount off the agent's earned total. Settlement looks for an earlier
 * settlement with the same request id, then locks and checks every selected commission. It then
 * numbers the settlement, posts one entry, and writes the settlement, its lines, the paid amounts
 * and the agent's settled total.
 */
#include "modules/referrals/commission_procedures.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/db/submission_lock.hpp"
#include "core/dhaka_time.hpp"
#include "modules/referrals/agents.hpp"
#include "modules/referrals/commission_ledger.hpp"
#include "modules/referrals/referral_rules.hpp"

namespace vhms::referrals {
namespace {

struct LockedCommission {
    std::string id;
    std::string agent_id;
    std::string invoice_number;
    Money amount;
};

// The commission, locked, while both of its statuses are still PENDING.
LockedCommission lock_undecided(db::Transaction& tx, std::string_view org_id, std::string_view commission_id) {
    // An id that is not a UUID is not sent to the database. The empty result gives the same error
    // as an unknown id or another organisation's.
    const auto r = args::is_uuid(commission_id)
                       ? tx.exec("SELECT id, referral_agent_id, invoice_number, commission_amount::text, "
                                 " approval_status, settlement_status FROM referral_commissions "
                                 "WHERE organization_id = $1 AND id = $2::uuid FOR UPDATE",
                                 org_id, commission_id)
                       : db::Result();
    if (r.empty()) throw ActionError("Commission record not found.");
    const db::Row c = r[0];
    // The row is locked before its statuses are read. Of two concurrent decisions, the second
    // waits, then sees the first one's status and is refused.
    if (c.str(4) != "PENDING" || c.str(5) != "PENDING")
        throw ActionError("The commission on invoice " + c.str(2) + " is no longer pending approval (approval " +
                          c.str(4) + ", settlement " + c.str(5) + ").");
    return {c.str(0), c.str(1), c.str(2), *Money::parse(c.str(3))};
}

std::optional<Settlement> earlier_settlement(db::Transaction& tx, std::string_view org_id,
                                             const std::string& request_id) {
    // Locking on the request id makes a second submission with the same id wait until the first
    // commits, then find its settlement row.
    db::lock_submission(tx, "referral_settlement", org_id, request_id);
    const auto r = tx.exec("SELECT id, settlement_number, net_paid_amount::text FROM referral_commission_settlements "
                           "WHERE organization_id = $1 AND request_id = $2::uuid",
                           org_id, request_id);
    if (r.empty()) return std::nullopt;
    return Settlement{r[0].str(0), r[0].str(1), *Money::parse(r[0].str(2)), true};
}

// Builds an array literal from the ids: two ids a and b give "{a,b}". The settlement checks every
// id as a UUID before building it.
std::string uuid_array(std::vector<std::string> ids) {
    std::string out = "{";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
    return out + "}";
}

}  // namespace

void approve_referral_commission_atomic(db::Transaction& tx, std::string_view org_id, std::string_view commission_id,
                                        const std::optional<std::string>& notes, std::string_view user_id) {
    const LockedCommission c = lock_undecided(tx, org_id, commission_id);
    std::optional<std::string> accrual;
    // A zero commission is approved without a journal entry, leaving accrual_entry_id null.
    if (c.amount > Money())
        accrual = post_commission_entry(
                      tx, org_id,
                      {.description = "Referral commission accrued on invoice " + c.invoice_number,
                       .reference_type = "REFERRAL_COMMISSION",
                       .reference_id = c.id,
                       .lines = {finance::debit_line(finance::kReferralCommissionExpense, c.amount, c.invoice_number),
                                 finance::credit_line(finance::kReferralCommissionPayable, c.amount, c.invoice_number)},
                       .posted_by = std::string(user_id)})
                      .entry_id;
    tx.exec("UPDATE referral_commissions SET approval_status = 'APPROVED', approval_notes = $2, "
            " approved_by = nullif($3, '')::uuid, approved_at = now(), accrual_entry_id = $4::uuid, updated_at = now() "
            "WHERE id = $1::uuid",
            c.id, notes, user_id, accrual);
}

void reject_referral_commission_atomic(db::Transaction& tx, std::string_view org_id, std::string_view commission_id,
                                       std::string_view reason, std::string_view user_id) {
    const LockedCommission c = lock_undecided(tx, org_id, commission_id);
    // The pending amount drops to zero with the cancellation, so nothing is left to settle.
    tx.exec("UPDATE referral_commissions SET approval_status = 'REJECTED', settlement_status = 'CANCELLED', "
            " amount_pending = 0, rejection_reason = $2, rejected_by = nullif($3, '')::uuid, rejected_at = now(), "
            " updated_at = now() WHERE id = $1::uuid",
            c.id, reason, user_id);
    add_to_agent_totals(tx, c.agent_id, -c.amount, Money());
}

Settlement settle_referral_commissions_atomic(db::Transaction& tx, std::string_view org_id,
                                              const SettlementRequest& request) {
    // The replay lookup comes before every other check. A repeated submission therefore returns
    // the first settlement even though its commissions are now PAID.
    if (request.request_id)
        if (auto earlier = earlier_settlement(tx, org_id, *request.request_id)) return *earlier;
    if (request.commission_ids.empty())
        throw ActionError("Please select at least one pending commission to settle.");
    if (!is_payout_method(request.payment_method))
        throw ActionError("Unknown disbursement method: " + request.payment_method);
    const auto agent = find_agent(tx, org_id, request.agent_id);
    if (!agent) throw ActionError("Referral agent not found");

    // Duplicates are removed so that the row count below can be compared with the number of
    // distinct ids.
    std::vector<std::string> ids = request.commission_ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const auto& id : ids)
        if (!args::is_uuid(id)) throw ActionError("Commission record not found.");
    // FOR UPDATE in id order locks rows in the same order in every settlement. Overlapping
    // settlements therefore wait for each other instead of deadlocking.
    const auto r = tx.exec(
        "SELECT id, referral_agent_id, invoice_number, approval_status, settlement_status, amount_pending::text "
        "FROM referral_commissions WHERE organization_id = $1 AND id = ANY($2::uuid[]) ORDER BY id FOR UPDATE",
        org_id, uuid_array(ids));
    // Fewer rows than ids means an unknown id or one belonging to another organisation.
    if (static_cast<std::size_t>(r.size()) != ids.size()) throw ActionError("Commission record not found.");
    Money total;
    for (int i = 0; i < r.size(); ++i) {
        const db::Row c = r[i];
        // One unfit commission aborts the whole settlement before anything is written.
        if (c.str(1) != agent->id || c.str(3) != "APPROVED" || c.str(4) != "PENDING")
            throw ActionError("The commission on invoice " + c.str(2) + " is not an approved, unpaid commission of " +
                              agent->code + " (approval " + c.str(3) + ", settlement " + c.str(4) +
                              "). Nothing was paid; reload and select again.");
        total += *Money::parse(c.str(5));
    }
    if (total <= Money()) throw ActionError("The selected commissions have nothing left to pay.");

    // The year is the first four characters of today's date string. It keys the counter and goes
    // into the settlement number.
    const std::string year = dhaka_date_string().substr(0, 4);
    const std::string number =
        format_settlement_number(year, db::next_business_number(tx, org_id, "referral_settlement", year));
    // The id is made first because the journal entry refers to it before the settlement row
    // exists.
    const std::string id = tx.exec("SELECT gen_random_uuid()")[0].str(0);
    const auto* cash = finance::settlement_account_for(request.payment_method);
    const auto entry = post_commission_entry(
        tx, org_id,
        {.description = "Referral commission settlement " + number + " to " + agent->code + " " + agent->name,
         .reference_type = "REFERRAL_SETTLEMENT",
         .reference_id = id,
         .lines = {finance::debit_line(finance::kReferralCommissionPayable, total, number),
                   finance::credit_line(*cash, total, number)},
         .posted_by = request.user_id});
    tx.exec("INSERT INTO referral_commission_settlements (id, organization_id, settlement_number, settlement_date, "
            " referral_agent_id, payment_method, transaction_reference, notes, net_paid_amount, journal_entry_id, "
            " request_id, settled_by) "
            "VALUES ($1::uuid, $2, $3, $4::date, $5::uuid, $6, $7, $8, $9::numeric, $10::uuid, $11::uuid, "
            " nullif($12, '')::uuid)",
            id, org_id, number, dhaka_date_string(), agent->id, request.payment_method,
            request.transaction_reference, request.notes, total, entry.entry_id, request.request_id, request.user_id);
    // Only commissions with something pending get a line, each for its whole pending amount, which
    // is the same amount summed into total above.
    tx.exec("INSERT INTO referral_commission_settlement_lines (organization_id, settlement_id, commission_id, "
            " amount_paid) SELECT $1, $2::uuid, id, amount_pending FROM referral_commissions "
            "WHERE id = ANY($3::uuid[]) AND amount_pending > 0",
            org_id, id, uuid_array(ids));
    // Moves each pending amount into amount_paid and marks the commission PAID, so a later
    // settlement of it is refused.
    tx.exec("UPDATE referral_commissions SET amount_paid = amount_paid + amount_pending, amount_pending = 0, "
            " settlement_status = 'PAID', updated_at = now() WHERE id = ANY($1::uuid[])",
            uuid_array(ids));
    add_to_agent_totals(tx, agent->id, Money(), total);
    return {id, number, total, false};
}

}  // namespace vhms::referrals
