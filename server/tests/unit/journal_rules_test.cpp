/*
 * Tests the manual journal voucher parser and the ledger's table of system accounts. The helpers
 * build a voucher with two balanced lines by default, let each case override header keys or the
 * lines, and reduce a parse to its ActionError text. The refusal tables fix both the wording of
 * each message and which check wins when several could apply. The last test checks that revenue
 * categories and payment methods map to accounts whose keys and codes are all distinct.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/action_error.hpp"
#include "modules/finance/journal_rules.hpp"
#include "modules/finance/system_accounts.hpp"

using vhms::Json;
using vhms::Money;
using namespace vhms::finance;

namespace {
// kCash is the default account of line(); an account code such as "1010" in its place is refused.
const std::string kCash = "3fa85f64-5717-4562-b3fc-2c963f66afa6";
const std::string kRevenue = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Debit and credit stay raw Json, so cases can pass numbers, text, null or booleans.
Json line(Json debit, Json credit, const std::string& account = kCash) {
    return {{"account_id", account}, {"debit", std::move(debit)}, {"credit", std::move(credit)}};
}

// update replaces whole keys, so overriding "lines" swaps the whole list and each header override
// changes only that one field.
Json voucher(Json lines, Json overrides = Json::object()) {
    Json a = {{"entry_number", "JV-000124"}, {"description", "Supplier settlement"}, {"lines", std::move(lines)}};
    a.update(overrides);
    return a;
}

Json balanced() { return Json::array({line(500, 0), line(0, 500, kRevenue)}); }

std::string refusal(const Json& args) {
    try {
        parse_manual_voucher(args);
    } catch (const vhms::ActionError& e) {
        return e.what();
    }
    return "";
}

// The message echoes each side as the parser renders it, so 0.001 shows as "0.001" and 1e20 as
// "1e+20".
std::string xor_text(const std::string& d, const std::string& c) {
    return "Invalid journal line: Each line must have debit > 0 XOR credit > 0 (found debit=" + d + ", credit=" + c + ")";
}
}  // namespace

TEST(JournalRules, AmountsAreJudgedLineByLineInPaisa) {
    // Each line is rounded half-up first; the floating sums never decide.
    const auto v = parse_manual_voucher(voucher({line(0.10, 0), line(0.20, 0), line(0, 0.30, kRevenue)}));
    ASSERT_EQ(v.lines.size(), 3u);
    EXPECT_EQ(v.lines[0].debit, Money::from_paisa(10));
    EXPECT_EQ(v.lines[1].debit, Money::from_paisa(20));
    EXPECT_EQ(v.lines[2].credit, Money::from_paisa(30));

    // Text amounts are trimmed and read like numbers, so "1250.5" and " 1250.50 " both become
    // 125050 paisa. An empty string or a null side reads as zero.
    const auto typed = parse_manual_voucher(voucher({line("1250.5", ""), line(nullptr, " 1250.50 ", kRevenue)}));
    EXPECT_EQ(typed.lines[0].debit, Money::from_paisa(125050));
    EXPECT_EQ(typed.lines[0].credit, Money());
    EXPECT_EQ(typed.lines[1].credit, Money::from_paisa(125050));
}

TEST(JournalRules, RefusesVoucherLinesInTheLedgersOrderWithItsTexts) {
    Json too_many = Json::array();
    // Lines alternate a debit of 1 and a credit of 1, so every line is valid on its own and only
    // the count of 201 can fail.
    for (int i = 0; i < 201; ++i) too_many.push_back(line(i % 2 ? Json(0) : Json(1), i % 2 ? Json(1) : Json(0)));
    // A null list reads as no lines, but a string is refused as not a list. The debit-XOR-credit
    // rule is judged before balance, so 100 against 50 reports the 50/50 line. A line that is not
    // an object reads as zero on both sides. The last case balances at 1.2e12 a side, which
    // exceeds the cap although each line is under it.
    const struct {
        Json lines;
        std::string error;
    } cases[] = {
        {nullptr, "Journal entry must have at least two lines"},
        {Json::array({line(100, 0)}), "Journal entry must have at least two lines"},
        // The count is judged before the amounts of a single bad line.
        {Json::array({line(0, 0)}), "Journal entry must have at least two lines"},
        {"two lines", "Invalid argument lines: expected a list"},
        {too_many, "A journal entry can have at most 200 lines."},
        {Json::array({line(0, 0), line(0, 100)}), xor_text("0", "0")},
        {Json::array({line(100, 0), line(50, 50)}), xor_text("50", "50")},
        // A line that rounds to nothing, a negative side or a non-number is no amount.
        {Json::array({line(0.001, 0), line(0, 0.001)}), xor_text("0.001", "0")},
        {Json::array({line(-50, 50), line(50, 0)}), xor_text("-50", "50")},
        {Json::array({line("abc", 100), line(100, 0)}), xor_text("abc", "100")},
        {Json::array({line(true, 0), line(0, 1)}), xor_text("true", "0")},
        {Json::array({line(1e20, 0), line(0, 1)}), xor_text("1e+20", "0")},
        {Json::array({"not a line", line(0, 1)}), xor_text("0", "0")},
        // 100.005 rounds to 100.01 before the sums are compared.
        {Json::array({line(100.005, 0), line(0, 100.00)}),
         "Unbalanced journal entry: Total Debit (100.01) does not equal Total Credit (100.00)"},
        {Json::array({line(0.1, 0), line(0.2, 0), line(0, 0.31)}),
         "Unbalanced journal entry: Total Debit (0.30) does not equal Total Credit (0.31)"},
        {Json::array({line(600000000000, 0), line(600000000000, 0), line(0, 600000000000), line(0, 600000000000)}),
         "Journal entry total is too large: one entry carries at most 999999999999.99."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(voucher(c.lines)), c.error) << c.lines;
}

TEST(JournalRules, VoucherHeaderIsTrimmedDefaultedAndChecked) {
    // Header fields are trimmed. reference_type defaults to MANUAL, while entry_date and
    // reference_id stay absent unless given, and a given date comes back as the same text.
    const auto v = parse_manual_voucher(voucher(balanced(), {{"entry_number", " JV-000124 "}, {"description", " Rent "}}));
    EXPECT_EQ(v.entry_number, "JV-000124");
    EXPECT_EQ(v.description, "Rent");
    EXPECT_EQ(v.reference_type, "MANUAL");
    EXPECT_FALSE(v.entry_date);
    EXPECT_FALSE(v.reference_id);
    EXPECT_EQ(parse_manual_voucher(voucher(balanced(), {{"reference_type", "ADJUSTMENT"}, {"entry_date", "2026-08-15"}}))
                  .entry_date,
              "2026-08-15");

    Json foreign_line = balanced();
    foreign_line[1]["account_id"] = "1010";
    // The JE- and REV- prefixes are refused for manual vouchers. Voucher numbers cap at 40
    // characters and descriptions at 500, and dates must exist on the calendar. A number in a text
    // field or a malformed requestId gets the generic argument message.
    const struct {
        Json overrides;
        std::string error;
    } cases[] = {
        {{{"entry_number", "  "}}, "Voucher number is required."},
        {{{"entry_number", "JE-000001"}}, "Voucher numbers starting with JE- or REV- are kept for entries the system posts."},
        {{{"entry_number", "REV-JV-000001"}}, "Voucher numbers starting with JE- or REV- are kept for entries the system posts."},
        {{{"entry_number", std::string(41, '7')}}, "Voucher number is too long (at most 40 characters)."},
        {{{"entry_date", "2026-02-30"}}, "Entry date must be a valid YYYY-MM-DD date."},
        {{{"description", std::string(501, 'x')}}, "Description is too long (at most 500 characters)."},
        {{{"lines", foreign_line}}, "Journal line 2: select an account of the chart."},
        {{{"requestId", "again"}}, "Invalid argument requestId: expected a request id"},
        {{{"entry_number", 124}}, "Invalid argument entry_number: expected text"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(voucher(balanced(), c.overrides)), c.error) << c.overrides;
}

TEST(JournalRules, EntryNumbersGrowPastSixDigits) {
    // The count is padded to six digits and printed in full beyond them, after the JE- prefix for
    // system entries or JV- for vouchers.
    EXPECT_EQ(format_entry_number(kSystemEntryPrefix, 1), "JE-000001");
    EXPECT_EQ(format_entry_number(kVoucherPrefix, 1234567), "JV-1234567");
}

// Several categories share an account: XRAY with USG, BED with CABIN, and OXYGEN lands on 4090
// with MISC.
TEST(SystemAccounts, InvoiceCategoriesAndPaymentChannelsMapToTheirAccounts) {
    const struct {
        const char* category;
        const char* code;
    } revenue[] = {{"CONSULTATION", "4010"}, {"LAB", "4020"},       {"XRAY", "4030"}, {"USG", "4030"},
                   {"ECG", "4040"},          {"BED", "4050"},       {"CABIN", "4050"}, {"OT", "4060"},
                   {"PHARMACY", "4070"},     {"AMBULANCE", "4080"}, {"MISC", "4090"}, {"OXYGEN", "4090"}};
    for (const auto& r : revenue) EXPECT_EQ(revenue_account_for(r.category).code, r.code) << r.category;

    // Methods match in uppercase only, so "cash" and an unknown method get no account. The check
    // compares keys, using an empty key for a null pointer, so a null is never dereferenced.
    const struct {
        const char* method;
        const SystemAccount* account;
    } channels[] = {{"CASH", &kCashInHand},          {"BKASH", &kMobileFinancialServices},
                    {"NAGAD", &kMobileFinancialServices}, {"ROCKET", &kMobileFinancialServices},
                    {"UPAY", &kMobileFinancialServices},  {"VISA", &kCardGatewayClearing},
                    {"MASTERCARD", &kCardGatewayClearing}, {"SSLCOMMERZ", &kCardGatewayClearing},
                    {"BANK_TRANSFER", &kBank},       {"CHEQUE", &kBank},
                    {"cash", nullptr},               {"GOLD", nullptr}};
    for (const auto& c : channels) {
        const SystemAccount* found = settlement_account_for(c.method);
        EXPECT_EQ(found ? found->key : "", c.account ? c.account->key : "") << c.method;
    }

    // set::insert reports false on a repeat, so any duplicate key or code fails and is printed.
    std::set<std::string_view> keys, codes;
    for (const auto& a : ledger_system_accounts()) {
        EXPECT_TRUE(keys.insert(a.key).second) << a.key;
        EXPECT_TRUE(codes.insert(a.code).second) << a.code;
    }
}
