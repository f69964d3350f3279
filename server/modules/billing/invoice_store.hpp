#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/billing/invoice_rules.hpp"

namespace vhms::billing {

// The invoice rows and their charge posting, shared by the procedures that issue, edit, void
// and delete an invoice and by payment collection.

struct InvoiceRow {
    std::string id;
    std::string invoice_number;
    std::string patient_id;
    Money grand_total;
    Money paid;
    Money due;
    bool is_voided = false;
    std::optional<std::string> journal_entry_id;
};

// The live invoice, locked until the transaction ends; "Invoice not found." for an unknown,
// deleted or foreign id.
InvoiceRow lock_invoice(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id);

// Refuses a voided invoice with the text to show.
void refuse_voided(const InvoiceRow& invoice);

// Writes the lines of an invoice, numbered in order. A charge already on another live invoice is
// refused, naming that invoice.
void insert_invoice_items(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id,
                          const std::vector<InvoiceLine>& lines);

struct ChargePosting {
    std::string entry_id;
    std::string entry_number;
};

// The invoice's charge entry: the receivable (grand total) and the discount allowed against
// each line category's revenue and the VAT payable. Nothing is posted for an invoice that
// charges nothing.
std::optional<ChargePosting> post_invoice_charge(db::Transaction& tx, std::string_view org_id,
                                                 const InvoiceRow& invoice, const std::vector<InvoiceLine>& lines,
                                                 const InvoiceTotals& totals, std::string_view posted_by);

// Reverses the invoice's charge entry, if it has one, dated today.
void reverse_invoice_charge(db::Transaction& tx, std::string_view org_id, const InvoiceRow& invoice,
                            std::string_view reason, std::string_view posted_by);

}  // namespace vhms::billing
