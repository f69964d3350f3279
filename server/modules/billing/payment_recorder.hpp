#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/billing/invoice_store.hpp"

namespace vhms::billing {

// The one way a payment is recorded against an invoice: at issue and at the cash counter.

struct PaymentInput {
    Money amount;
    std::string payment_method = "CASH";  // a channel the ledger settles: CASH, BKASH, NAGAD, VISA, ...
    std::optional<std::string> gateway_transaction_id;
    std::string cashier_id;
    std::string notes;
    std::optional<std::string> request_id;  // the page's key for one collection
};

struct RecordedPayment {
    std::string payment_id;
    std::string receipt_number;
    std::string journal_entry_id;
    std::string journal_entry_number;
    Money paid;  // the invoice's paid amount, due and status afterwards
    Money due;
    std::string status;
};

// Inside the caller's transaction, on an invoice it has locked (lock_invoice): the receipt
// numbered from the organisation's series for the Dhaka year, the payment's own journal entry
// (the channel's account against the patients' receivable) and the invoice's new paid amount,
// due and status. Refuses a voided invoice, an amount not above 0 or above the due, a channel
// the ledger does not know and a gateway transaction already recorded in the organisation.
RecordedPayment record_invoice_payment(db::Transaction& tx, std::string_view org_id, const InvoiceRow& invoice,
                                       const PaymentInput& payment);

}  // namespace vhms::billing
