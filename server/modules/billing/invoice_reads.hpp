#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::billing {

struct InvoiceFilter {
    std::int64_t limit = 50;
    std::optional<std::string> patient_id;
    std::optional<std::string> status;  // UNPAID, PARTIAL, PAID or VOID
};

// Invoices as the billing page reads them, newest first: every column with `items`,
// `payments`, `refunds` and `patient`. Deleted invoices are left out.
Json load_invoices(db::Transaction& tx, std::string_view org_id, const InvoiceFilter& filter);
// One invoice in the same shape; null when there is none.
Json load_invoice(db::Transaction& tx, std::string_view org_id, std::string_view invoice_id);

}  // namespace vhms::billing
