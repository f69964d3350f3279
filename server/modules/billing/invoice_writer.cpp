/*
 * Issues an invoice inside the caller's transaction. A repeated request id returns the stored
 * invoice. Otherwise the patient and visit are checked, episode references are bound, the referral
 * is resolved and the totals are computed from the lines. The invoice then gets a yearly number
 * and is inserted with its items, its charge posting and any commission. A positive initial
 * payment is recorded last through the same payment recorder the cash counter uses. Every write
 * goes through the one transaction, so a throw at any step leaves nothing once the caller rolls
 * back.
 */
#include "modules/billing/invoice_writer.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/db/submission_lock.hpp"
#include "core/dhaka_time.hpp"
#include "modules/billing/episode_references.hpp"
#include "modules/billing/invoice_store.hpp"
#include "modules/billing/payment_recorder.hpp"
#include "modules/referrals/invoice_commissions.hpp"
#include "modules/referrals/referral_rules.hpp"

namespace vhms::billing {

std::optional<IssuedInvoice> earlier_invoice_submission(db::Transaction& tx, std::string_view org_id,
                                                        const std::string& request_id) {
    // The lock comes before the lookup so that two concurrent submissions with the same request id
    // run one after the other; without it both could find no row and both insert an invoice.
    db::lock_submission(tx, "invoice", org_id, request_id);
    // Amounts are read as numeric text and parsed into Money, so no floating-point conversion
    // touches them.
    const auto r = tx.exec(
        "SELECT i.id, i.invoice_number, i.subtotal::text, i.grand_total::text, i.paid_amount::text, "
        " i.due_amount::text, i.status, i.journal_entry_id, j.entry_number "
        "FROM invoices i LEFT JOIN journal_entries j ON j.id = i.journal_entry_id "
        "WHERE i.organization_id = $1 AND i.request_id = $2::uuid",
        org_id, request_id);
    if (r.empty()) return std::nullopt;
    // Maps a SQL NULL to nullopt; the LEFT JOIN leaves the entry id and number NULL for an invoice
    // that has no charge entry.
    const auto text = [&](int c) { return r[0].is_null(c) ? std::nullopt : std::optional<std::string>(r[0].str(c)); };
    // replayed = true lets callers tell this stored result apart from a newly issued invoice.
    return IssuedInvoice{.invoice_id = r[0].str(0),
                         .invoice_number = r[0].str(1),
                         .subtotal = *Money::parse(r[0].str(2)),
                         .grand_total = *Money::parse(r[0].str(3)),
                         .paid = *Money::parse(r[0].str(4)),
                         .due = *Money::parse(r[0].str(5)),
                         .status = r[0].str(6),
                         .journal_entry_id = text(7),
                         .journal_entry_number = text(8),
                         .replayed = true};
}

namespace {

// The agent the invoice credits: the one chosen at the counter, else the patient's attribution;
// none for an explicit "no referral".
std::optional<referrals::ResolvedReferral> resolve_referral(db::Transaction& tx, std::string_view org_id,
                                                            const InvoiceDraft& draft) {
    // An explicit "no referral" skips the lookup entirely, so the patient's own attribution is not
    // applied either.
    if (draft.referral_agent_id == kNoReferral) return std::nullopt;
    return referrals::resolve_invoice_referral(tx, org_id, draft.patient_id, draft.visit_id,
                                               {draft.referral_agent_id, draft.referral_commission_rate});
}

}  // namespace

void check_patient_and_visit(db::Transaction& tx, std::string_view org_id, const InvoiceDraft& draft) {
    // The UUID check runs first, so a malformed id gets the same "not found" text instead of a
    // cast error from ::uuid; a deleted patient also counts as not found.
    if (!args::is_uuid(draft.patient_id) ||
        tx.exec("SELECT 1 FROM patients WHERE organization_id = $1 AND id = $2::uuid AND NOT is_deleted", org_id,
                draft.patient_id)
            .empty())
        throw ActionError("Patient record not found.");
    if (!draft.visit_id) return;
    // The visit must belong to this patient, not just to the organisation.
    if (!args::is_uuid(*draft.visit_id) ||
        tx.exec("SELECT 1 FROM patient_visits WHERE organization_id = $1 AND id = $2::uuid AND patient_id = $3::uuid",
                org_id, *draft.visit_id, draft.patient_id)
            .empty())
        throw ActionError("The visit was not found for this patient.");
}

IssuedInvoice create_invoice_and_post_gl_atomic(db::Transaction& tx, std::string_view org_id,
                                               const InvoiceDraft& submitted) {
    // The replay check comes before any validation, so a resubmission returns the first invoice
    // even if its draft would now be refused.
    if (submitted.request_id)
        if (auto earlier = earlier_invoice_submission(tx, org_id, *submitted.request_id)) return *earlier;
    if (submitted.lines.empty()) throw ActionError("Invoice must contain at least one line item.");
    check_patient_and_visit(tx, org_id, submitted);
    // Everything below uses the bound draft, which may carry an episode id that the submitted
    // draft left empty.
    const InvoiceDraft draft = bind_episode_references(tx, org_id, submitted);
    const auto referral = resolve_referral(tx, org_id, draft);
    // The totals come only from the lines and the discount; the caller supplies no totals.
    const InvoiceTotals totals = issue_totals(draft.lines, draft.discount);
    // Example: grand total 1000.00 and initial payment 1200.00 is refused with both amounts in the
    // message; a payment equal to the grand total passes.
    if (draft.initial_payment > totals.grand_total)
        throw ActionError("The initial payment (" + draft.initial_payment.to_string() +
                          ") cannot exceed the grand total (" + totals.grand_total.to_string() + ").");

    // The year is the first four characters of the local date string and is also the key of the
    // number counter.
    const std::string year = dhaka_date_string().substr(0, 4);
    const std::string number = format_invoice_number(year, db::next_business_number(tx, org_id, "invoice", year));
    // When no referral resolves, the draft's own agent value is stored and the rate stays null.
    const std::optional<std::string> referral_agent = referral ? referral->agent.id : draft.referral_agent_id;
    const std::optional<std::string> referral_rate =
        referral ? std::optional(referrals::rate_text(referral->rate)) : std::nullopt;
    // Tax is stored as 0 and paid as 0, and $8 fills both grand_total and due_amount, so a new
    // invoice owes its full total. nullif turns an empty cashier id into NULL.
    const std::string id =
        tx.exec("INSERT INTO invoices (organization_id, invoice_number, patient_id, visit_id, subtotal, discount_amount, "
                " discount_reason, tax_amount, grand_total, paid_amount, due_amount, status, referral_agent_id, "
                " referral_commission_rate, is_episode_settlement, request_id, created_by, episode_id) "
                "VALUES ($1, $2, $3::uuid, $4::uuid, $5::numeric, $6::numeric, $7, 0, $8::numeric, 0, $8::numeric, "
                " $9, $10::uuid, $11::numeric, $12, $13::uuid, nullif($14, '')::uuid, $15::uuid) RETURNING id",
                org_id, number, draft.patient_id, draft.visit_id, totals.subtotal, totals.discount,
                draft.discount_reason, totals.grand_total, invoice_status(totals.grand_total, Money()),
                referral_agent, referral_rate,
                draft.is_episode_settlement, draft.request_id, draft.cashier_id, draft.episode_id)[0]
            .str(0);
    // Items go in after the invoice row because they need its id; a charge already billed
    // elsewhere throws here.
    insert_invoice_items(tx, org_id, id, draft.lines);

    // Mirrors the row just inserted (paid 0, due = grand total, not voided) instead of reading it
    // back.
    InvoiceRow invoice{.id = id,
                       .invoice_number = number,
                       .patient_id = draft.patient_id,
                       .grand_total = totals.grand_total,
                       .due = totals.grand_total};
    // nullopt when the invoice charges nothing; the issued result then carries no journal entry.
    const auto charge = post_invoice_charge(tx, org_id, invoice, draft.lines, totals, draft.cashier_id);
    // The commission is computed from the subtotal and the discount, not the grand total.
    if (referral)
        referrals::record_invoice_commission(
            tx, org_id,
            {.invoice_id = id, .invoice_number = number, .patient_id = draft.patient_id,
             .subtotal = totals.subtotal, .discount = totals.discount},
            *referral);

    IssuedInvoice issued{.invoice_id = id,
                         .invoice_number = number,
                         .subtotal = totals.subtotal,
                         .grand_total = totals.grand_total,
                         .paid = Money(),
                         .due = totals.grand_total,
                         .status = invoice_status(totals.grand_total, Money())};
    if (charge) {
        issued.journal_entry_id = charge->entry_id;
        issued.journal_entry_number = charge->entry_number;
    }
    // The payment is taken against the fresh row with due = grand total. Its paid, due and status
    // replace the zero-payment values, and no request id is passed for it.
    if (draft.initial_payment > Money()) {
        const RecordedPayment paid = record_invoice_payment(tx, org_id, invoice,
                                                            {.amount = draft.initial_payment,
                                                             .payment_method = draft.payment_method,
                                                             .gateway_transaction_id = draft.gateway_transaction_id,
                                                             .cashier_id = draft.cashier_id,
                                                             .notes = draft.notes});
        issued.paid = paid.paid;
        issued.due = paid.due;
        issued.status = paid.status;
    }
    return issued;
}

}  // namespace vhms::billing
