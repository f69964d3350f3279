/*
 * Records one payment against an invoice inside the caller's transaction, on an invoice the caller
 * is expected to have locked. record_invoice_payment first checks the invoice, the channel, the
 * amount and the gateway transaction. It then draws a receipt number, posts the journal entry,
 * inserts the payment row that points at that entry, and moves the invoice's paid amount, due
 * amount and status. The receipt counter, ledger, payment and invoice are all written through the
 * one transaction passed in.
 */
#include "modules/billing/payment_recorder.hpp"

#include "core/action_error.hpp"
#include "core/db/counters.hpp"
#include "core/dhaka_time.hpp"
#include "modules/finance/ledger.hpp"

namespace vhms::billing {
namespace {

// Only a payment that carries a gateway transaction ID is checked. The message names the receipt
// already holding that ID so the cashier can find it. This catches the ordinary repeat; two desks
// sending the same ID at once are caught at the insert below.
void refuse_recorded_gateway_transaction(db::Transaction& tx, std::string_view org_id,
                                         const std::optional<std::string>& gateway_transaction_id) {
    if (!gateway_transaction_id) return;
    const auto earlier = tx.exec(
        "SELECT receipt_number FROM payments WHERE organization_id = $1 AND gateway_transaction_id = $2", org_id,
        *gateway_transaction_id);
    if (!earlier.empty())
        throw ActionError("Gateway transaction " + *gateway_transaction_id + " is already recorded on receipt " +
                          earlier[0].str(0) + ". Check the transaction ID.");
}

}  // namespace

RecordedPayment record_invoice_payment(db::Transaction& tx, std::string_view org_id, const InvoiceRow& invoice,
                                       const PaymentInput& payment) {
    refuse_voided(invoice);
    const finance::SystemAccount* channel = finance::settlement_account_for(payment.payment_method);
    if (!channel) throw ActionError("Unknown payment method: " + payment.payment_method);
    if (payment.amount <= Money()) throw ActionError("The payment amount must be above 0.");
    // Overpayment is judged against the due on the invoice row as the caller read it: 600 against
    // a due of 500 is refused.
    if (payment.amount > invoice.due)
        throw ActionError("The payment (" + payment.amount.to_string() + ") exceeds the amount due (" +
                          invoice.due.to_string() + ") on invoice " + invoice.invoice_number + ".");
    refuse_recorded_gateway_transaction(tx, org_id, payment.gateway_transaction_id);

    const std::string today = dhaka_date_string();
    const std::string receipt =
        format_receipt_number(today.substr(0, 4), db::next_business_number(tx, org_id, "receipt", today.substr(0, 4)));
    // The id is drawn before the row exists so the journal entry can carry it as its reference.
    const std::string payment_id = tx.exec("SELECT gen_random_uuid()")[0].str(0);
    const finance::PostedEntry posted = finance::post_journal_entry(
        tx, org_id,
        {.description = "Receipt " + receipt + " against invoice " + invoice.invoice_number,
         .reference_type = "PAYMENT",
         .reference_id = payment_id,
         .lines = {finance::debit_line(*channel, payment.amount, payment.payment_method),
                   finance::credit_line(finance::kPatientsReceivable, payment.amount, invoice.invoice_number)},
         .source_module = "BILLING",
         .posted_by = payment.cashier_id});
    try {
        tx.exec("INSERT INTO payments (id, organization_id, invoice_id, patient_id, receipt_number, payment_method, "
                " amount, gateway_transaction_id, cashier_id, notes, journal_entry_id, request_id) "
                "VALUES ($1::uuid, $2, $3::uuid, $4::uuid, $5, $6, $7::numeric, $8, nullif($9, '')::uuid, "
                " nullif($10, ''), $11::uuid, $12::uuid)",
                payment_id, org_id, invoice.id, invoice.patient_id, receipt, payment.payment_method, payment.amount,
                payment.gateway_transaction_id, payment.cashier_id, payment.notes, posted.entry_id, payment.request_id);
    } catch (const db::DbError& e) {
        // Two desks recording the same gateway transaction at once: the unique index settles it.
        if (e.sqlstate() == "23505" && std::string_view(e.what()).find("payments_gateway_transaction_key") !=
                                           std::string_view::npos)
            throw ActionError("Gateway transaction " + payment.gateway_transaction_id.value_or("") +
                              " is already recorded. Check the transaction ID.");
        throw;
    }
    // SET expressions see the row's old values, so the CASE tests the new due. With a due of 500,
    // paying 200 gives 300 and PARTIAL, and paying 500 gives 0 and PAID.
    const auto updated = tx.exec(
        "UPDATE invoices SET paid_amount = paid_amount + $2::numeric, due_amount = due_amount - $2::numeric, "
        " status = CASE WHEN due_amount - $2::numeric <= 0 THEN 'PAID' ELSE 'PARTIAL' END, updated_at = now() "
        "WHERE id = $1::uuid RETURNING paid_amount::text, due_amount::text, status",
        invoice.id, payment.amount);
    // The returned figures are the database's own after the update, parsed back from text.
    return {.payment_id = payment_id,
            .receipt_number = receipt,
            .journal_entry_id = posted.entry_id,
            .journal_entry_number = posted.entry_number,
            .paid = *Money::parse(updated[0].str(0)),
            .due = *Money::parse(updated[0].str(1)),
            .status = updated[0].str(2)};
}

}  // namespace vhms::billing
