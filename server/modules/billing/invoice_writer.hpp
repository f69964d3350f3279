#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/billing/invoice_rules.hpp"

namespace vhms::billing {

// Issues an invoice: what the cash counter, episode settlement and pharmacy sales call, inside
// their own transaction.

struct InvoiceDraft {
    std::string patient_id;
    std::optional<std::string> visit_id;
    std::vector<InvoiceLine> lines;
    Money discount;
    std::optional<std::string> discount_reason;
    Money initial_payment;
    std::string payment_method = "CASH";
    std::optional<std::string> gateway_transaction_id;
    std::string cashier_id;
    std::string notes;
    // The referral decision: absent when none was taken, kNoReferral for an explicit "no
    // referral", else the agent credited with the commission.
    std::optional<std::string> referral_agent_id;
    std::optional<double> referral_commission_rate;
    std::optional<std::string> request_id;  // the same submission twice gives the first invoice
    bool is_episode_settlement = false;
    // The care episode the lines settle; left empty, lines carrying a reference bind the invoice
    // to the episode whose unbilled lines they are.
    std::optional<std::string> episode_id;
};

struct IssuedInvoice {
    std::string invoice_id;
    std::string invoice_number;
    Money subtotal;
    Money grand_total;
    Money paid;
    Money due;
    std::string status;
    std::optional<std::string> journal_entry_id;  // the charge entry
    std::optional<std::string> journal_entry_number;
    bool replayed = false;  // an earlier submission with the same request id
};

// Refuses a patient not of the organisation ("Patient record not found.") and a visit not of
// that patient, before anything is written.
void check_patient_and_visit(db::Transaction& tx, std::string_view org_id, const InvoiceDraft& draft);

// The invoice issued earlier under this request id (the submission lock is then held until the
// transaction ends); nullopt when there is none.
std::optional<IssuedInvoice> earlier_invoice_submission(db::Transaction& tx, std::string_view org_id,
                                                        const std::string& request_id);

// The invoice, its items, its charge entry and, for an initial payment, the payment with its
// receipt and entry. Every amount is computed here from the lines; 0 <= discount <= subtotal
// and 0 <= initial payment <= grand total. Throws ActionError (nothing is then kept once the
// caller rolls back): unknown patient, a visit of another patient, a charge already billed or not
// an unbilled line of the patient's episode, a posting the ledger refuses.
IssuedInvoice create_invoice_and_post_gl_atomic(db::Transaction& tx, std::string_view org_id, const InvoiceDraft& draft);

}  // namespace vhms::billing
