/*
 * Collects a payment against an invoice inside the caller's transaction. A request id already used
 * returns the earlier payment. Otherwise the channel is checked, the invoice row is locked and the
 * payment is handed to record_invoice_payment, which produces the receipt, the due and the status.
 */
#include "modules/billing/payment_collection.hpp"

#include "core/action_error.hpp"
#include "core/db/submission_lock.hpp"
#include "modules/billing/invoice_store.hpp"
#include "modules/billing/payment_channels.hpp"
#include "modules/billing/payment_recorder.hpp"

namespace vhms::billing {
namespace {

std::optional<CollectedPayment> earlier_submission(db::Transaction& tx, std::string_view org_id,
                                                   const std::string& request_id) {
    // Locking before the lookup makes a concurrent duplicate wait and then find the first payment
    // instead of taking a second one.
    db::lock_submission(tx, "payment", org_id, request_id);
    // The due and status come from the invoice as it is now, so a replay after later payments
    // reports the current due, not the due left by this payment.
    const auto r = tx.exec(
        "SELECT p.id, p.receipt_number, i.due_amount::text, i.status FROM payments p "
        "JOIN invoices i ON i.organization_id = p.organization_id AND i.id = p.invoice_id "
        "WHERE p.organization_id = $1 AND p.request_id = $2::uuid",
        org_id, request_id);
    if (r.empty()) return std::nullopt;
    return CollectedPayment{.payment_id = r[0].str(0),
                            .receipt_number = r[0].str(1),
                            .due_amount = *Money::parse(r[0].str(2)),
                            .status = r[0].str(3),
                            .replayed = true};
}

}  // namespace

CollectedPayment collect_payment_atomic(db::Transaction& tx, std::string_view org_id,
                                        const CollectPaymentRequest& request) {
    if (request.request_id)
        if (auto earlier = earlier_submission(tx, org_id, *request.request_id)) return *earlier;
    // A code is accepted only if it is in the configured channel list; an unknown code is rejected
    // before the invoice is locked.
    if (!find_payment_channel(request.payment_method))
        throw ActionError("Unknown payment method: " + request.payment_method + ".");
    // The lock holds until the transaction ends, so two collections on the same invoice cannot
    // both read the same due.
    const InvoiceRow invoice = lock_invoice(tx, org_id, request.invoice_id);
    // Example: a live invoice with due 0.00 is refused here; a voided invoice is not stopped by
    // this check.
    if (invoice.due <= Money() && !invoice.is_voided)
        throw ActionError("Invoice " + invoice.invoice_number + " has nothing left to collect.");
    // Absent notes become "", and the request id is stored with the payment so a later duplicate
    // finds it.
    const RecordedPayment paid = record_invoice_payment(tx, org_id, invoice,
                                                        {.amount = request.amount,
                                                         .payment_method = request.payment_method,
                                                         .gateway_transaction_id = request.gateway_transaction_id,
                                                         .cashier_id = request.cashier_id,
                                                         .notes = request.notes.value_or(""),
                                                         .request_id = request.request_id});
    return {.payment_id = paid.payment_id,
            .receipt_number = paid.receipt_number,
            .due_amount = paid.due,
            .status = paid.status};
}

}  // namespace vhms::billing
