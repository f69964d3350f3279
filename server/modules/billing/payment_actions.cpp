/*
 * Action handlers for collecting a payment, the cash register summary, payment intents and cash
 * drawer closeouts. Each handler reads its JSON arguments, calls the billing procedures inside
 * ctx.tx and returns action_ok. The two writing handlers audit only writes that are not replays of
 * an earlier request id. register_payment_actions binds each action name to its permission and to
 * the fallback text shown on failure.
 */
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/text.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/cash_register.hpp"
#include "modules/billing/invoice_rules.hpp"
#include "modules/billing/payment_collection.hpp"

namespace vhms::billing {
namespace {

constexpr const char* kAmountNotPositive = "Payment amount must be greater than zero.";
// Caps the intents list at the 50 newest.
constexpr std::int64_t kIntentsListed = 50;

// Above 0 with two decimals at most; nothing else reaches the procedure.
Money payment_amount(const Json& a) {
    // The first check turns a missing field, a null and a JSON number at or below 0 into the same
    // message before parsing. Whatever money_argument parses to at most 0 is refused by the second
    // check with that text too.
    const auto it = a.find("amount");
    if (it == a.end() || it->is_null() || (it->is_number() && it->get<double>() <= 0))
        throw ActionError(kAmountNotPositive);
    const Money amount = money_argument(a, "amount", "The payment amount");
    if (amount <= Money()) throw ActionError(kAmountNotPositive);
    return amount;
}

Json collect_payment(ActionContext& ctx, const Json& a) {
    // Members are initialised in order, so the amount is validated while the request is built. An
    // absent invoiceId becomes "", which lock_invoice then refuses, and an absent paymentMethod
    // becomes "CASH".
    const CollectPaymentRequest request{
        .invoice_id = text::trim(args::text_or(a, "invoiceId", "")),
        .amount = payment_amount(a),
        .payment_method = args::trimmed_text(a, "paymentMethod", "The payment method", 40).value_or("CASH"),
        .gateway_transaction_id = args::trimmed_text(a, "gatewayTransactionId", "The gateway transaction ID", 120),
        .cashier_id = ctx.user_id(),
        .notes = args::trimmed_text(a, "notes", "The note", 500),
        .request_id = args::request_id(a)};
    const CollectedPayment collected = collect_payment_atomic(ctx.tx, ctx.org_id(), request);
    // Reads the payment row back to return the full record; for a replay this is the original
    // payment, not a new one.
    const Json payment = db::row_json(
        ctx.tx.exec("SELECT id, organization_id, invoice_id, receipt_number, payment_method, amount, "
                    " gateway_transaction_id, cashier_id, notes, payment_date, created_at "
                    "FROM payments WHERE organization_id = $1 AND id = $2::uuid",
                    ctx.org_id(), collected.payment_id),
        0);
    // Skipping the audit on a replay keeps a resubmitted request from being logged twice. The
    // audit records the requested amount and the due remaining after the payment.
    if (!collected.replayed)
        ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "payment",
                   .entity_id = collected.payment_id,
                   .new_values = {{"invoiceId", request.invoice_id},
                                  {"amount", request.amount.to_double()},
                                  {"receiptNumber", collected.receipt_number},
                                  {"remainingDue", collected.due_amount.to_double()}}});
    // updatedDue is the invoice's due after the payment; for a replay it is the invoice's current
    // due.
    return action_ok({{"payment", payment}, {"updatedDue", collected.due_amount.to_double()}});
}

Json cash_register(ActionContext& ctx, const Json&) {
    // All figures come from cash_register_summary for the organisation; the handler only converts
    // them to numbers for JSON.
    const CashRegisterSummary s = cash_register_summary(ctx.tx, ctx.org_id());
    return action_ok({{"summary",
                       {{"todayTotalInvoiced", s.invoiced.to_double()},
                        {"todayCashCollected", s.cash.to_double()},
                        {"todayMfsCollected", s.digital.to_double()},
                        {"todayTotalCollected", s.collected().to_double()},
                        {"activeInvoiceCount", s.active_invoices}}}});
}

Json payment_intents(ActionContext& ctx, const Json& a) {
    // "ALL" is the default and matches every provider through the "$2 = 'ALL'" branch. Ordering by
    // id after created_at keeps the order stable when two intents share a timestamp.
    const std::string provider = args::trimmed_text(a, "provider", "The provider", 40).value_or("ALL");
    return action_ok(
        {{"intents",
          db::rows_json(ctx.tx.exec(
              "SELECT id, intent_reference, invoice_id, payable_amount, provider, status, provider_transaction_id, "
              " created_at FROM payment_intents WHERE organization_id = $1 AND ($2 = 'ALL' OR provider = $2) "
              "ORDER BY created_at DESC, id DESC LIMIT $3",
              ctx.org_id(), provider, kIntentsListed))}});
}

Json record_closeout(ActionContext& ctx, const Json& a) {
    const auto counted = a.find("physicalCount");
    // A missing or null count returns a failure result instead of throwing, so the closeout is
    // never stored without a count.
    if (counted == a.end() || counted->is_null())
        return action_fail("Enter the physical cash count before confirming the closeout.");
    const StoredCloseout stored =
        record_cash_drawer_closeout(ctx.tx, ctx.org_id(),
                                    {.opening_float = money_argument(a, "openingFloat", "The opening float"),
                                     .counted = money_argument(a, "physicalCount", "The physical count"),
                                     .cashier_id = ctx.user_id(),
                                     .request_id = args::request_id(a)});
    const Json& closeout = stored.row;
    // As with payments, a replayed closeout is returned without a second audit entry. The audit
    // values are taken from the stored row, not from the request.
    if (!stored.replayed)
        ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "cash_drawer_closeout",
                   .entity_id = closeout["id"].get<std::string>(),
                   .new_values = {{"openingFloat", closeout["opening_float"]},
                                  {"expectedCash", closeout["expected_cash"]},
                                  {"countedCash", closeout["counted_cash"]},
                                  {"variance", closeout["variance"]}}});
    // Returns today's full closeout list along with the new one, so the page can refresh in one
    // call.
    return action_ok({{"closeout", closeout}, {"closeouts", todays_cash_drawer_closeouts(ctx.tx, ctx.org_id())}});
}

Json closeouts(ActionContext& ctx, const Json&) {
    return action_ok({{"closeouts", todays_cash_drawer_closeouts(ctx.tx, ctx.org_id())}});
}

}  // namespace

// Each action gets a permission key and a fallback text that is shown when the handler fails.
void register_payment_actions(ActionRegistry& registry) {
    // {invoiceId, amount, paymentMethod (CASH), gatewayTransactionId?, notes?, requestId?} -> {payment, updatedDue}
    registry.add("collectPaymentAction",
                 {.permission = "billing.collect", .fallback = "Payment collection failed"},
                 collect_payment);
    // {} -> {summary: {todayTotalInvoiced, todayCashCollected, todayMfsCollected, todayTotalCollected,
    //  activeInvoiceCount}}, from 00:00 Dhaka time today
    registry.add("getCashRegisterSummaryAction",
                 {.permission = "billing.view", .fallback = "Failed to load cash register"}, cash_register);
    // {provider? (ALL)} -> {intents}, newest 50
    registry.add("getPaymentIntentsAction",
                 {.permission = "payments.reconcile", .fallback = "Failed to load payment intents"},
                 payment_intents);
    // {openingFloat?, physicalCount, requestId?} -> {closeout, closeouts}
    registry.add("recordCashDrawerCloseoutAction",
                 {.permission = "payments.reconcile", .fallback = "Failed to save the shift closeout"},
                 record_closeout);
    // {} -> {closeouts} of today
    registry.add("getCashDrawerCloseoutsAction",
                 {.permission = "payments.reconcile", .fallback = "Failed to load shift closeouts"}, closeouts);
}

}  // namespace vhms::billing
