/*
 * Checks invoice lines sent by the billing page and computes invoice totals, statuses and document
 * numbers. parse_invoice_lines walks the items array through parse_line, which reads amounts with
 * hundredths so prices and quantities become whole hundredths. A sign, a nonzero third decimal or
 * a non-numeric value is refused with an ActionError naming the line. totals adds
 * InvoiceLine::total over the lines. issue_totals and edit_totals differ only in how they treat a
 * discount larger than the subtotal.
 */
#include "modules/billing/invoice_rules.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/action_error.hpp"
#include "core/text.hpp"

namespace vhms::billing {
namespace {

constexpr std::array<std::string_view, 11> kCategories = {"CONSULTATION", "LAB", "XRAY", "USG", "ECG", "PHARMACY",
                                                          "BED", "CABIN", "OT", "AMBULANCE", "MISC"};
// Quantities are held in hundredths, so this caps a line at 100,000 units.
constexpr std::int64_t kMaxQuantityHundredths = 100'000 * 100;
constexpr std::size_t kMaxItemName = 200;
constexpr std::size_t kMaxReference = 200;
// What numeric(14,2) holds.
constexpr std::int64_t kMaxPaisa = 99'999'999'999'999;

// The decimal text of a JSON number or string as the page wrote it; nullopt for anything else.
std::optional<std::string> decimal_text(const Json& value) {
    // Strings are only trimmed here, and hundredths does the rest. Doubles go through to_chars in
    // fixed form with no precision, which gives the shortest text that reads back to the same
    // double. So 1.5 gives "1.5" and 0.1 gives "0.1".
    if (value.is_string()) return text::trim(value.get<std::string>());
    if (!value.is_number()) return std::nullopt;
    if (value.is_number_integer()) return value.dump();
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (ec != std::errc()) return std::nullopt;
    return std::string(buf, end);
}

// Hundredths of a non-negative decimal with two decimals at most ("1.5" -> 150).
std::optional<std::int64_t> hundredths(const Json& value) {
    const auto text = decimal_text(value);
    if (!text || text->empty() || text->front() == '-' || text->front() == '+') return std::nullopt;
    const auto point = text->find('.');
    if (point != std::string::npos) {
        const std::string_view fraction = std::string_view(*text).substr(point + 1);
        // Only a nonzero digit past the second decimal refuses the value. "1.500" passes because
        // its last nonzero fraction digit is at index 0, while "1.505" fails with one at index 2.
        if (fraction.find_first_not_of('0') != std::string_view::npos && fraction.find_last_not_of('0') >= 2)
            return std::nullopt;
    }
    const auto money = Money::parse(*text);
    if (!money) return std::nullopt;
    return money->paisa();
}

std::string amount_message(std::string_view label) {
    return std::string(label) + " must be an amount of at least 0 with two decimals at most.";
}

std::string line_label(std::size_t index) { return "Line " + std::to_string(index + 1); }

InvoiceLine parse_line(const Json& item, std::size_t index) {
    if (!item.is_object()) throw ActionError(line_label(index) + " is not an invoice item.");
    InvoiceLine line;
    const auto name = item.find("itemName");
    line.item_name = name != item.end() && name->is_string() ? text::trim(name->get<std::string>()) : "";
    if (line.item_name.empty()) throw ActionError(line_label(index) + ": the item name is required.");
    if (line.item_name.size() > kMaxItemName)
        throw ActionError(line_label(index) + ": the item name is too long (at most 200 characters).");
    const auto category = item.find("category");
    line.category = invoice_category(category != item.end() && category->is_string() ? category->get<std::string>() : "");

    const auto price = item.find("unitPrice");
    // An absent or null price counts as 0, a free line.
    const auto paisa = price == item.end() || price->is_null() ? std::optional<std::int64_t>(0) : hundredths(*price);
    if (!paisa) throw ActionError(line_label(index) + ": " + amount_message("the unit price"));
    line.unit_price = Money::from_paisa(*paisa);

    const auto quantity = item.find("quantity");
    // An absent or null quantity counts as 100, that is one unit.
    const auto q = quantity == item.end() || quantity->is_null() ? std::optional<std::int64_t>(100) : hundredths(*quantity);
    // The accepted range is 1 to kMaxQuantityHundredths hundredths, that is 0.01 to 100,000 units.
    if (!q || *q <= 0 || *q > kMaxQuantityHundredths)
        throw ActionError(line_label(index) + ": the quantity must be above 0 (two decimals at most).");
    line.quantity_hundredths = *q;

    const auto reference = item.find("referenceId");
    if (reference != item.end() && !reference->is_null()) {
        if (!reference->is_string()) throw ActionError(line_label(index) + ": the reference id must be text.");
        std::string ref = text::trim(reference->get<std::string>());
        if (ref.size() > kMaxReference) throw ActionError(line_label(index) + ": the reference id is too long.");
        if (!ref.empty()) line.reference_id = std::move(ref);
    }
    // The check divides rather than multiplies, so it cannot overflow itself. With a price of
    // 185.50 (18550 paisa), the quantity may reach kMaxPaisa × 100 / 18550 hundredths. This keeps
    // the product in InvoiceLine::total within int64. A zero price skips the check.
    if (line.unit_price.paisa() > 0 && line.quantity_hundredths > kMaxPaisa * 100 / line.unit_price.paisa())
        throw ActionError(line_label(index) + ": the line total is too large.");
    return line;
}

InvoiceTotals totals(const std::vector<InvoiceLine>& lines, Money discount, Money tax) {
    InvoiceTotals t{.discount = discount, .tax = tax};
    for (const auto& line : lines) t.subtotal += line.total();
    // The result is never below zero: subtotal 1000, discount 1200 and tax 0 give 0.
    t.grand_total = std::max(Money(), t.subtotal - discount + tax);
    return t;
}

std::string numbered(std::string_view prefix, std::string_view year, std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    // Numbers are padded to the width but never truncated: 7 becomes 0007 at width 4, while 12345
    // keeps five digits.
    if (digits.size() < static_cast<std::size_t>(width)) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return std::string(prefix) + std::string(year) + "-" + digits;
}

}  // namespace

Money InvoiceLine::total() const {
    // Price in paisa times quantity in hundredths, back to paisa with half-up rounding.
    const std::int64_t scaled = unit_price.paisa() * quantity_hundredths;
    // For example, 0.33 at quantity 1.50 is 33 × 150 = 4950, and (4950 + 50) / 100 = 50 paisa, so
    // 0.495 rounds up to 0.50.
    return Money::from_paisa((scaled + 50) / 100);
}

std::string invoice_category(std::string_view category) {
    const std::string c = text::ascii_upper(text::trim(category));
    // Matching is on the trimmed, uppercased text, so " lab " becomes LAB. An empty or unknown
    // category falls to MISC.
    if (std::find(kCategories.begin(), kCategories.end(), c) != kCategories.end()) return c;
    if (c == "INVESTIGATION") return "LAB";
    if (c == "PROCEDURE") return "OT";
    if (c == "ROOM") return "BED";
    return "MISC";
}

std::vector<InvoiceLine> parse_invoice_lines(const Json& items) {
    if (!items.is_array()) throw ActionError("Invoice items must be a list.");
    if (items.size() > kMaxInvoiceLines) throw ActionError("An invoice holds at most 200 line items.");
    std::vector<InvoiceLine> lines;
    lines.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) lines.push_back(parse_line(items[i], i));
    return lines;
}

Money money_argument(const Json& args, std::string_view name, std::string_view label) {
    const auto it = args.find(name);
    if (it == args.end() || it->is_null()) return Money();
    const auto paisa = hundredths(*it);
    // Values above kMaxPaisa are refused with the same message as malformed ones.
    if (!paisa || *paisa > kMaxPaisa) throw ActionError(amount_message(label));
    return Money::from_paisa(*paisa);
}

InvoiceTotals issue_totals(const std::vector<InvoiceLine>& lines, Money discount) {
    const InvoiceTotals t = totals(lines, discount, Money());
    // At issue an over-large discount is refused outright, whereas edit_totals accepts it and caps
    // it.
    if (discount > t.subtotal)
        throw ActionError("The discount (" + discount.to_string() + ") cannot exceed the subtotal (" +
                          t.subtotal.to_string() + ").");
    return t;
}

InvoiceTotals edit_totals(const std::vector<InvoiceLine>& lines, Money discount, Money tax) {
    InvoiceTotals t = totals(lines, discount, tax);
    // Capping keeps the charge entry balanced. Subtotal 1000, tax 50 and a discount of 1200 give a
    // grand total of 0 and a stored discount of 1050. The debits (0 + 1050) then equal the revenue
    // and VAT credits (1000 + 50).
    t.discount = std::min(discount, t.subtotal + tax);
    return t;
}

std::string invoice_status(Money grand_total, Money paid) {
    // A zero grand total with nothing paid is PAID, not UNPAID, because nothing is due.
    if (grand_total - paid <= Money()) return "PAID";
    return paid > Money() ? "PARTIAL" : "UNPAID";
}

std::string format_invoice_number(std::string_view year, std::int64_t value) {
    return numbered("INV-", year, value, 4);
}

std::string format_receipt_number(std::string_view year, std::int64_t value) {
    return numbered("RCP-", year, value, 6);
}

bool is_bill_editor_role(const std::vector<std::string>& roles) {
    static constexpr std::array<std::string_view, 6> kEditors = {
        "super_admin", "admin", "hospital_administrator", "receptionist", "accountant", "finance_admin"};
    // One matching role is enough, and the comparison is exact and case-sensitive.
    return std::any_of(roles.begin(), roles.end(), [](const std::string& role) {
        return std::find(kEditors.begin(), kEditors.end(), role) != kEditors.end();
    });
}

}  // namespace vhms::billing
