#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"

namespace vhms::billing {

// The cash counter's collection of a due: what collectPaymentAction and episode settlement call.

struct CollectPaymentRequest {
    std::string invoice_id;
    Money amount;
    std::string payment_method;
    std::optional<std::string> gateway_transaction_id;
    std::string cashier_id;
    std::optional<std::string> notes;
    std::optional<std::string> request_id;  // the same submission twice gives the first payment
};

struct CollectedPayment {
    std::string payment_id;
    std::string receipt_number;
    Money due_amount;  // the invoice's due afterwards
    std::string status;
    bool replayed = false;  // an earlier submission with the same request id
};

// Inside the caller's transaction: locks the organisation's invoice and records the payment
// against it (receipt, ledger entry, paid, due and status). Throws ActionError with the text to
// show for an unknown, deleted, voided or foreign invoice, a channel that is not a payment
// channel, an amount not above 0 or above the due, and a gateway transaction already recorded.
CollectedPayment collect_payment_atomic(db::Transaction& tx, std::string_view org_id,
                                        const CollectPaymentRequest& request);

}  // namespace vhms::billing
