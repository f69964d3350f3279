/*
 * Converts Money between integer paisa and decimal taka text. parse accepts trimmed, optionally
 * signed decimal text, rounds on the third fractional digit and enforces the numeric(14,2)
 * ceiling. from_double prints the double in fixed form and reuses parse. to_string and
 * rounded_to_taka work on the magnitude and reapply the sign.
 */
#include "core/money.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace vhms {
namespace {
// numeric(14,2) holds at most 12 integer digits.
constexpr std::int64_t kMaxPaisa = 99'999'999'999'999;
}

std::optional<Money> Money::parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fraction_digits = 0;
    bool round_up = false;
    bool seen_digit = false;
    bool seen_point = false;
    for (char c : text) {
        if (c == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        seen_digit = true;
        const int d = c - '0';
        if (!seen_point) {
            // This is checked before multiplying so that whole * 10 cannot overflow int64. The
            // full total is checked against kMaxPaisa again below.
            if (whole > kMaxPaisa / 10) return std::nullopt;
            whole = whole * 10 + d;
        } else if (fraction_digits < 2) {
            fraction = fraction * 10 + d;
            ++fraction_digits;
        } else if (fraction_digits == 2) {
            // Only the third fractional digit decides rounding and later digits are ignored:
            // "12.345" gives 1235 paisa, "12.3449" gives 1234.
            round_up = d >= 5;
            ++fraction_digits;
        }
    }
    if (!seen_digit) return std::nullopt;
    // A single fractional digit means tenths: "3.5" gives fraction 50, so 350 paisa.
    if (fraction_digits == 1) fraction *= 10;
    std::int64_t paisa = whole * 100 + fraction + (round_up ? 1 : 0);
    if (paisa > kMaxPaisa) return std::nullopt;
    return Money(negative ? -paisa : paisa);
}

std::optional<Money> Money::from_double(double taka) {
    if (!std::isfinite(taka)) return std::nullopt;
    char buf[64];
    // Without a precision, fixed to_chars writes the shortest form that reads back as the same
    // double.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, taka, std::chars_format::fixed);
    if (ec != std::errc()) return std::nullopt;
    return parse(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string Money::to_string() const {
    const std::int64_t magnitude = paisa_ < 0 ? -paisa_ : paisa_;
    std::string out = paisa_ < 0 ? "-" : "";
    out += std::to_string(magnitude / 100);
    out += '.';
    const auto cents = magnitude % 100;
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return out;
}

Money Money::rounded_to_taka() const {
    const std::int64_t magnitude = paisa_ < 0 ? -paisa_ : paisa_;
    // Halves round away from zero: 1250 paisa gives 1300, and -1249 gives -1200.
    const std::int64_t rounded = (magnitude + 50) / 100 * 100;
    return Money(paisa_ < 0 ? -rounded : rounded);
}

}  // namespace vhms
