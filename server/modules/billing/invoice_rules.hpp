#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/money.hpp"

namespace vhms::billing {

inline constexpr std::size_t kMaxInvoiceLines = 200;
inline constexpr std::string_view kNoReferral = "00000000-0000-0000-0000-000000000000";

// One invoice line as the counter sends it, checked: quantity in hundredths (1.5 -> 150).
struct InvoiceLine {
    std::string category;
    std::string item_name;
    Money unit_price;
    std::int64_t quantity_hundredths = 100;
    std::optional<std::string> reference_id;

    // Unit price times quantity, half a paisa rounding up.
    Money total() const;
};

// The eleven categories an invoice line may carry; anything else is mapped the way imported
// episode lines are (INVESTIGATION -> LAB, PROCEDURE -> OT, ROOM -> BED), else MISC.
std::string invoice_category(std::string_view category);

// The items of an issue or edit: each with a name, a price of at least 0 and a quantity above 0,
// both with two decimals at most ({category, itemName, unitPrice, quantity, referenceId}).
// Throws ActionError with the text to show.
std::vector<InvoiceLine> parse_invoice_lines(const Json& items);

// A money argument: absent or null is 0; negative or more than two decimals is refused.
Money money_argument(const Json& args, std::string_view name, std::string_view label);

struct InvoiceTotals {
    Money subtotal;
    Money discount;
    Money tax;
    Money grand_total;
};

// grand = max(0, S - D + tax). At issue a discount above the subtotal is refused; at edit it is
// stored capped at subtotal + tax, so the invoice then owes nothing.
InvoiceTotals issue_totals(const std::vector<InvoiceLine>& lines, Money discount);
InvoiceTotals edit_totals(const std::vector<InvoiceLine>& lines, Money discount, Money tax);

// UNPAID with nothing paid, PAID with nothing due, else PARTIAL.
std::string invoice_status(Money grand_total, Money paid);

// "INV-2026-0001", "RCP-2026-000001": the series runs per Dhaka year, more digits once it
// outgrows them.
std::string format_invoice_number(std::string_view year, std::int64_t value);
std::string format_receipt_number(std::string_view year, std::int64_t value);

// The editor rule: these roles edit bills; anyone else only while cashiers are allowed to.
bool is_bill_editor_role(const std::vector<std::string>& roles);

}  // namespace vhms::billing
