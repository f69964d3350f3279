#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/money.hpp"

namespace vhms::finance {

inline constexpr std::size_t kMaxJournalLines = 200;

struct LineAmounts {
    Money debit;
    Money credit;
};

// The ledger's own checks of an entry's amounts, in this order: at least two lines, exactly
// one side above 0 on each, equal totals in paisa, a total the ledger can store. Throws
// ActionError with the text to show.
void check_entry_amounts(std::span<const LineAmounts> lines);

std::string xor_line_message(std::string_view debit, std::string_view credit);

// "JE-000001"; more digits once the series passes 999999.
std::string format_entry_number(std::string_view prefix, std::int64_t value);
inline constexpr std::string_view kVoucherPrefix = "JV-";
inline constexpr std::string_view kJournalSeries = "journal_entry";
inline constexpr std::string_view kSystemEntryPrefix = "JE-";
inline constexpr std::string_view kReversalPrefix = "REV-";

struct VoucherLine {
    std::string account_id;
    Money debit;
    Money credit;
    std::string description;
};

// A journal voucher as typed on the accounting page, trimmed and checked before anything is
// read: first the four checks of a voucher's lines (count, one side per line, balance in
// paisa), each with its own text, then the header fields.
struct ManualVoucher {
    std::string entry_number;
    std::optional<std::string> entry_date;
    std::string reference_type;
    std::optional<std::string> reference_id;
    std::string description;
    std::vector<VoucherLine> lines;
    std::optional<std::string> request_id;
};
ManualVoucher parse_manual_voucher(const Json& args);

}  // namespace vhms::finance
