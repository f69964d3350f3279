/*
 * Tests the invoice rules: parsing line items with money held in paisa, mapping categories,
 * applying discount and status rules to totals, and formatting invoice and receipt numbers. The
 * item helper builds one line in request form. The refusal helper returns the ActionError text, or
 * an empty string when the lines parse.
 */
#include <gtest/gtest.h>

#include "core/action_error.hpp"
#include "modules/billing/invoice_rules.hpp"

namespace vhms::billing {
namespace {

Json item(Json price, Json quantity, std::string name = "CBC", std::string category = "LAB") {
    return {{"category", category}, {"itemName", name}, {"unitPrice", price}, {"quantity", quantity}};
}

std::string refusal(const Json& items) {
    try {
        parse_invoice_lines(items);
    } catch (const ActionError& e) {
        return e.what();
    }
    return "";
}

TEST(InvoiceRules, LineTotalsRoundHalfAPaisaUp) {
    const struct {
        Json price, quantity;
        const char* total;
    } cases[] = {
        {33.33, 1.5, "50.00"},   {0.01, 0.5, "0.01"},       {"1250.5", 3, "3751.50"},
        {99.99, 0.01, "1.00"},   {0, 4, "0.00"},            {185.5, 6, "1113.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_invoice_lines(Json::array({item(c.price, c.quantity)}))[0].total().to_string(), c.total)
            << c.price << " x " << c.quantity;
}

// Each message names the line by its position counted from 1. A price must be a non-negative
// number with at most two decimals; text that is not a number and booleans are refused. A quantity
// must be above zero, with at most two decimals, and 100001 is refused. A non-list or more than
// 200 items is refused as a whole.
TEST(InvoiceRules, LinesAreRefusedAtTheEdge) {
    const std::string price = "Line 1: the unit price must be an amount of at least 0 with two decimals at most.";
    const std::string quantity = "Line 1: the quantity must be above 0 (two decimals at most).";
    const struct {
        Json items;
        std::string error;
    } cases[] = {
        {Json::array({item(10, 1, "   ")}), "Line 1: the item name is required."},
        {Json::array({item(-0.01, 1)}), price},
        {Json::array({item(10.005, 1)}), price},
        {Json::array({item("ten", 1)}), price},
        {Json::array({item(true, 1)}), price},
        {Json::array({item(10, 0)}), quantity},
        {Json::array({item(10, -1)}), quantity},
        {Json::array({item(10, 1.255)}), quantity},
        {Json::array({item(10, 100001)}), quantity},
        {Json::array({item(999999999999.0, 100000)}), "Line 1: the line total is too large."},
        {Json::array({42}), "Line 1 is not an invoice item."},
        {Json::object(), "Invoice items must be a list."},
        {Json(std::vector<Json>(201, item(1, 1))), "An invoice holds at most 200 line items."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.items), c.error) << c.items.dump().substr(0, 80);
    EXPECT_EQ(refusal(Json::array({item("10.50", "2.00")})), "") << "trailing zeros are not extra decimals";
}

// Category names are trimmed and matched in any case. Aliases such as INVESTIGATION, PROCEDURE and
// ROOM fold into LAB, OT and BED, and anything else, including the empty name, becomes MISC.
TEST(InvoiceRules, CategoriesOutsideTheElevenMapAsImportedLinesDo) {
    const std::pair<const char*, const char*> cases[] = {
        {"lab", "LAB"}, {"CABIN", "CABIN"}, {"INVESTIGATION", "LAB"}, {"PROCEDURE", "OT"},
        {"ROOM", "BED"}, {"OXYGEN", "MISC"}, {"", "MISC"}, {" ecg ", "ECG"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(invoice_category(in), out) << in;
}

// Lines of 1500 and 500 make 2000, so a discount of 200 leaves 1800 and a discount of 2001 is
// refused when issuing. Editing instead caps an oversized discount, here at 2100, so the grand
// total stops at zero. A zero total with nothing paid counts as PAID. Invoice counts pad to four
// digits and receipt counts to six, and both grow past their padding.
TEST(InvoiceRules, TotalsStatusAndNumbers) {
    const auto lines = parse_invoice_lines(Json::array({item(1500, 1), item(500, 1)}));
    const InvoiceTotals issued = issue_totals(lines, Money::from_taka(200));
    EXPECT_EQ(issued.grand_total, Money::from_taka(1800));
    EXPECT_THROW(issue_totals(lines, Money::from_taka(2001)), ActionError);

    const InvoiceTotals capped = edit_totals(lines, Money::from_taka(5000), Money::from_taka(100));
    EXPECT_EQ(capped.discount, Money::from_taka(2100));
    EXPECT_EQ(capped.grand_total, Money());

    EXPECT_EQ(invoice_status(Money::from_taka(100), Money()), "UNPAID");
    EXPECT_EQ(invoice_status(Money::from_taka(100), Money::from_taka(40)), "PARTIAL");
    EXPECT_EQ(invoice_status(Money::from_taka(100), Money::from_taka(100)), "PAID");
    EXPECT_EQ(invoice_status(Money(), Money()), "PAID");

    EXPECT_EQ(format_invoice_number("2026", 1), "INV-2026-0001");
    EXPECT_EQ(format_invoice_number("2026", 12345), "INV-2026-12345");
    EXPECT_EQ(format_receipt_number("2027", 42), "RCP-2027-000042");
}

}  // namespace
}  // namespace vhms::billing
