/*
 * Turns the accounting page's voucher arguments into a ManualVoucher and holds the amount rules
 * the ledger applies to every entry. Parsing reads the lines first, each amount through
 * typed_amount and the one-side test. It then runs check_entry_amounts for balance and size, and
 * only after that reads the header fields, so a line fault is reported before any header fault.
 * The ledger calls check_entry_amounts again on its resolved lines.
 */
#include "modules/finance/journal_rules.hpp"

#include <charconv>
#include <cstdio>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/dhaka_time.hpp"
#include "core/text.hpp"

namespace vhms::finance {
namespace {

// numeric(14,2): the largest total one entry can carry.
constexpr Money kMaxTotal = Money::from_paisa(99'999'999'999'999);
// Limits count bytes of the trimmed text: the voucher number and reference type share 40,
// descriptions get 500 and reference ids get 100.
constexpr std::size_t kMaxNumberLength = 40;
constexpr std::size_t kMaxTextLength = 500;
constexpr std::size_t kMaxReferenceLength = 100;

// An amount as typed: its paisa (none when it is no number) and how it reads in a message.
struct TypedAmount {
    std::optional<Money> money;
    std::string text;
};

// Numbers read the way the page wrote them: 100, 0.1, 100.005.
std::string number_text(double d) {
    // to_chars without a format gives the shortest text that reads back as the same double, so 0.1
    // prints as 0.1 and not as a long expansion.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}

TypedAmount typed_amount(const Json& line, std::string_view field) {
    const auto it = line.find(field);
    // A missing or null field counts as 0, as does a blank string below.
    if (it == line.end() || it->is_null()) return {Money(), "0"};
    if (it->is_number()) {
        const double d = it->get<double>();
        return {Money::from_double(d), number_text(d)};
    }
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        if (text::trim(s).empty()) return {Money(), "0"};
        return {Money::parse(s), s};
    }
    // Any other JSON type, such as true or an object, has no money and appears in the message as
    // its JSON text.
    return {std::nullopt, it->dump()};
}

bool one_side_above_zero(Money debit, Money credit) {
    // Example: debit 5 with credit 0 passes; 5 and 5, 0 and 0, or any negative side fails.
    const Money zero;
    return debit >= zero && credit >= zero && ((debit > zero) != (credit > zero));
}

std::string bounded_text(const Json& args, std::string_view name, std::size_t max, std::string_view label) {
    std::string value = text::trim(args::text_or(args, name, ""));
    if (value.size() > max)
        throw ActionError(std::string(label) + " is too long (at most " + std::to_string(max) + " characters).");
    return value;
}

std::vector<VoucherLine> voucher_lines(const Json& args) {
    const auto it = args.find("lines");
    const bool given = it != args.end() && !it->is_null();
    if (given && !it->is_array()) throw ActionError("Invalid argument lines: expected a list");
    // A missing or null list reports too few lines, while a present non-list reports its type.
    if (!given || it->size() < 2) throw ActionError("Journal entry must have at least two lines");
    if (it->size() > kMaxJournalLines)
        throw ActionError("A journal entry can have at most " + std::to_string(kMaxJournalLines) + " lines.");

    std::vector<VoucherLine> lines;
    for (const Json& line : *it) {
        // A line that is not an object is reported as debit=0, credit=0.
        if (!line.is_object()) throw ActionError(xor_line_message("0", "0"));
        const TypedAmount debit = typed_amount(line, "debit");
        const TypedAmount credit = typed_amount(line, "credit");
        if (!debit.money || !credit.money || !one_side_above_zero(*debit.money, *credit.money))
            throw ActionError(xor_line_message(debit.text, credit.text));
        VoucherLine v{.debit = *debit.money, .credit = *credit.money};
        const auto account = line.find("account_id");
        // Account and description are taken only when they are strings. Anything else stays empty,
        // and an empty account id later fails the uuid check with its line number.
        if (account != line.end() && account->is_string()) v.account_id = text::trim(account->get<std::string>());
        const auto description = line.find("description");
        if (description != line.end() && description->is_string()) v.description = text::trim(description->get<std::string>());
        lines.push_back(std::move(v));
    }
    std::vector<LineAmounts> amounts;
    for (const auto& l : lines) amounts.push_back({l.debit, l.credit});
    // Balance and the size limit are checked last, after every line has passed its own test.
    check_entry_amounts(amounts);
    return lines;
}

}  // namespace

std::string xor_line_message(std::string_view debit, std::string_view credit) {
    return "Invalid journal line: Each line must have debit > 0 XOR credit > 0 (found debit=" + std::string(debit) +
           ", credit=" + std::string(credit) + ")";
}

void check_entry_amounts(std::span<const LineAmounts> lines) {
    if (lines.size() < 2) throw ActionError("Journal entry must have at least two lines");
    Money debits, credits;
    for (const auto& l : lines) {
        // The per-line test is repeated because the ledger calls this function on lines that never
        // went through typed_amount.
        if (!one_side_above_zero(l.debit, l.credit))
            throw ActionError(xor_line_message(l.debit.to_string(), l.credit.to_string()));
        debits += l.debit;
        credits += l.credit;
    }
    if (debits != credits)
        throw ActionError("Unbalanced journal entry: Total Debit (" + debits.to_string() +
                          ") does not equal Total Credit (" + credits.to_string() + ")");
    // Debits equal credits at this point, so one comparison bounds both totals. kMaxTotal is
    // 999,999,999,999.99, the largest numeric(14,2) value.
    if (debits > kMaxTotal)
        throw ActionError("Journal entry total is too large: one entry carries at most " + kMaxTotal.to_string() + ".");
}

std::string format_entry_number(std::string_view prefix, std::int64_t value) {
    char digits[24];
    // Zero-padded to at least six digits: 42 gives 000042, and 1234567 keeps all seven.
    std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(value));
    return std::string(prefix) + digits;
}

ManualVoucher parse_manual_voucher(const Json& args) {
    ManualVoucher v;
    // Lines are parsed first, so their errors win over any header error.
    v.lines = voucher_lines(args);

    v.entry_number = bounded_text(args, "entry_number", kMaxNumberLength, "Voucher number");
    if (v.entry_number.empty()) throw ActionError("Voucher number is required.");
    // These prefixes belong to ledger-numbered entries and reversals, so a typed number cannot
    // enter either series.
    if (v.entry_number.starts_with(kSystemEntryPrefix) || v.entry_number.starts_with(kReversalPrefix))
        throw ActionError("Voucher numbers starting with JE- or REV- are kept for entries the system posts.");
    v.description = bounded_text(args, "description", kMaxTextLength, "Description");
    const std::string date = text::trim(args::text_or(args, "entry_date", ""));
    // An empty date stays unset, and the ledger then posts on today's date.
    if (!date.empty()) {
        if (!parse_date(date)) throw ActionError("Entry date must be a valid YYYY-MM-DD date.");
        v.entry_date = date;
    }
    v.reference_type = bounded_text(args, "reference_type", kMaxNumberLength, "Reference type");
    // A blank reference type falls back to MANUAL.
    if (v.reference_type.empty()) v.reference_type = "MANUAL";
    const std::string reference_id = bounded_text(args, "reference_id", kMaxReferenceLength, "Reference id");
    if (!reference_id.empty()) v.reference_id = reference_id;
    for (std::size_t i = 0; i < v.lines.size(); ++i) {
        if (!args::is_uuid(v.lines[i].account_id))
            throw ActionError("Journal line " + std::to_string(i + 1) + ": select an account of the chart.");
        if (v.lines[i].description.size() > kMaxTextLength)
            throw ActionError("Journal line " + std::to_string(i + 1) + ": description is too long (at most " +
                              std::to_string(kMaxTextLength) + " characters).");
    }
    // requestId is optional; when given it must be a uuid, because the replay lookup casts it.
    if (auto request = args::text(args, "requestId")) {
        if (!args::is_uuid(*request)) throw ActionError("Invalid argument requestId: expected a request id");
        v.request_id = std::move(request);
    }
    return v;
}

}  // namespace vhms::finance
