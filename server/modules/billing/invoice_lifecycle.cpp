/*
 * Changes an invoice after issue by editing its items and amounts, voiding it, or deleting it.
 * Each of these works on a row locked by lock_invoice inside the caller's transaction. The charge
 * journal entry is reversed through reverse_invoice_charge when an invoice is edited, voided, or
 * deleted without payments. An edit then posts a fresh entry from the new totals, while a void
 * also moves money already received to refunds payable. The referrals module is told of each
 * change after the invoice rows are written.
 */
#include "modules/billing/invoice_lifecycle.hpp"

#include "core/action_error.hpp"
#include "modules/billing/invoice_store.hpp"
#include "modules/finance/ledger.hpp"
#include "modules/referrals/invoice_commissions.hpp"

namespace vhms::billing {
namespace {

// The charge reversed, and what the patient already paid turned into money owed back to them.
void void_locked(db::Transaction& tx, std::string_view org_id, const InvoiceRow& invoice, std::string_view reason,
                 std::string_view user_id) {
    // The reversal runs before the row is marked void. reverse_invoice_charge clears
    // journal_entry_id, so a later delete of this invoice reads no entry and reverses nothing
    // twice.
    reverse_invoice_charge(tx, org_id, invoice, "Invoice " + invoice.invoice_number + " voided: " + std::string(reason),
                           user_id);
    // Only money already received is moved. With 500 paid on a 2000 invoice, 500 is debited to the
    // receivable and credited to refunds payable. With nothing paid, no entry is posted.
    if (invoice.paid > Money())
        finance::post_journal_entry(
            tx, org_id,
            {.description = "Payments on voided invoice " + invoice.invoice_number + " held for refund",
             .reference_type = "INVOICE_VOID",
             .reference_id = invoice.id,
             .lines = {finance::debit_line(finance::kPatientsReceivable, invoice.paid, invoice.invoice_number),
                       finance::credit_line(finance::kPatientRefundsPayable, invoice.paid, invoice.invoice_number)},
             .source_module = "BILLING",
             .posted_by = std::string(user_id)});
    // due_amount is zeroed whatever was owed. An empty user_id becomes a NULL voided_by through
    // nullif.
    tx.exec("UPDATE invoices SET status = 'VOID', is_voided = true, due_amount = 0, void_reason = $2, "
            " voided_by = nullif($3, '')::uuid, voided_at = now(), updated_at = now() WHERE id = $1::uuid",
            invoice.id, reason, user_id);
    // Flagged items are skipped by the already-billed check in insert_invoice_items, so their
    // reference ids can be billed on another invoice.
    tx.exec("UPDATE invoice_items SET invoice_voided = true WHERE invoice_id = $1::uuid", invoice.id);
    referrals::follow_invoice_void(tx, org_id, invoice.id, user_id);
}

}  // namespace

EditedInvoice update_invoice_atomic(db::Transaction& tx, std::string_view org_id, const InvoiceEdit& edit) {
    InvoiceRow invoice = lock_invoice(tx, org_id, edit.invoice_id);
    refuse_voided(invoice);
    if (edit.lines.empty()) throw ActionError("Invoice must contain at least one item.");
    const InvoiceTotals totals = edit_totals(edit.lines, edit.discount, edit.tax);
    // Reducing the bill below what was received is refused. With 2000 paid, a new grand total of
    // 1800 throws, so the due computed below is never negative.
    if (totals.grand_total < invoice.paid)
        throw ActionError("The new grand total (" + totals.grand_total.to_string() + ") is below the " +
                          invoice.paid.to_string() + " already paid on invoice " + invoice.invoice_number +
                          ". Refund the difference before reducing the bill.");

    // The old items are removed before the new ones are inserted, so a line kept across the edit
    // does not meet this invoice's own earlier row.
    tx.exec("DELETE FROM invoice_items WHERE invoice_id = $1::uuid", invoice.id);
    insert_invoice_items(tx, org_id, invoice.id, edit.lines);
    // The old charge entry is reversed and a new one is posted from the new totals. This leaves
    // one live entry that matches the amounts written below.
    reverse_invoice_charge(tx, org_id, invoice, "Invoice " + invoice.invoice_number + " edited", edit.user_id);
    post_invoice_charge(tx, org_id, invoice, edit.lines, totals, edit.user_id);

    // For example, a new grand total of 1500 with 500 paid gives a due of 1000 and the status
    // PARTIAL.
    EditedInvoice edited{.subtotal = totals.subtotal,
                         .grand_total = totals.grand_total,
                         .due = totals.grand_total - invoice.paid,
                         .status = invoice_status(totals.grand_total, invoice.paid)};
    tx.exec("UPDATE invoices SET subtotal = $2::numeric, discount_amount = $3::numeric, discount_reason = $4, "
            " tax_amount = $5::numeric, grand_total = $6::numeric, due_amount = $7::numeric, status = $8, "
            " updated_at = now() WHERE id = $1::uuid",
            invoice.id, totals.subtotal, totals.discount, edit.discount_reason, totals.tax, totals.grand_total,
            edited.due, edited.status);
    referrals::follow_invoice_edit(tx, org_id, invoice.id, totals.subtotal, totals.discount);
    return edited;
}

void void_invoice_and_reverse_gl_atomic(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id,
                                        std::string_view reason, std::string_view user_id) {
    const InvoiceRow invoice = lock_invoice(tx, org_id, invoice_id);
    if (invoice.is_voided) throw ActionError("Invoice " + invoice.invoice_number + " is already void.");
    void_locked(tx, org_id, invoice, reason, user_id);
}

DeletedInvoice delete_invoice_super_admin_atomic(db::Transaction& tx, std::string_view org_id,
                                                 std::string_view invoice_id, std::string_view admin_id,
                                                 std::string_view reason) {
    const InvoiceRow invoice = lock_invoice(tx, org_id, invoice_id);
    // A commission already paid out keeps its invoice on record, as payments do.
    const bool has_payments =
        !tx.exec("SELECT 1 FROM payments WHERE invoice_id = $1::uuid LIMIT 1", invoice.id).empty() ||
        referrals::invoice_commission_paid(tx, org_id, invoice.id);
    // With no payment and no paid-out commission, the row is removed outright. For an invoice
    // voided earlier, lock_invoice reads a cleared journal_entry_id, so the reversal does nothing.
    if (!has_payments) {
        reverse_invoice_charge(tx, org_id, invoice, "Invoice " + invoice.invoice_number + " deleted: " + std::string(reason),
                               admin_id);
        referrals::follow_invoice_void(tx, org_id, invoice.id, admin_id);
        tx.exec("DELETE FROM invoices WHERE id = $1::uuid", invoice.id);
        return {"DELETED", "Invoice deleted successfully.", invoice.invoice_number};
    }
    // An invoice already voided has had its charge reversed and its receipts moved to refunds
    // payable. Voiding it again is skipped, and the row is only hidden.
    if (!invoice.is_voided) void_locked(tx, org_id, invoice, reason, admin_id);
    tx.exec("UPDATE invoices SET is_deleted = true, deleted_at = now(), deleted_by = nullif($2, '')::uuid, "
            " delete_reason = $3, updated_at = now() WHERE id = $1::uuid",
            invoice.id, admin_id, reason);
    return {"VOIDED_AND_SOFT_DELETED",
            "Invoice " + invoice.invoice_number + " had payments: it was voided and removed from the ledger list, "
            "its receipts kept for audit.",
            invoice.invoice_number};
}

}  // namespace vhms::billing
