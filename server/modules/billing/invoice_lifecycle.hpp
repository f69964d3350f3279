#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/billing/invoice_rules.hpp"

namespace vhms::billing {

// Editing, voiding and deleting an issued invoice, each inside the caller's transaction with the
// invoice row locked, keeping its one charge entry in step with its amounts.

struct InvoiceEdit {
    std::string invoice_id;
    std::string user_id;
    std::vector<InvoiceLine> lines;
    Money discount;
    std::string discount_reason;
    Money tax;
};

struct EditedInvoice {
    Money subtotal;
    Money grand_total;
    Money due;
    std::string status;
};

// Items, discount and tax replaced; amounts and status recomputed; the charge entry reversed
// and a new one posted today. Refuses a voided invoice and a grand total below what was paid.
EditedInvoice update_invoice_atomic(db::Transaction& tx, std::string_view org_id, const InvoiceEdit& edit);

// VOID: the charge entry reversed, money already received moved from the receivable to Patient
// Refunds Payable, the invoice's charges billable again. Refuses an invoice already void.
void void_invoice_and_reverse_gl_atomic(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id,
                                        std::string_view reason, std::string_view user_id);

struct DeletedInvoice {
    std::string mode;  // "DELETED", or "VOIDED_AND_SOFT_DELETED" when payments were received
    std::string message;
    std::string invoice_number;
};

// Without payments the invoice and its items are removed (its charge entry reversed); with
// payments it is voided and hidden, its receipts kept.
DeletedInvoice delete_invoice_super_admin_atomic(db::Transaction& tx, std::string_view org_id,
                                                 std::string_view invoice_id, std::string_view admin_id,
                                                 std::string_view reason);

}  // namespace vhms::billing
