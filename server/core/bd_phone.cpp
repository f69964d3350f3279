/*
 * Normalises, validates and formats Bangladeshi mobile numbers, held as 11-digit text that starts
 * with "01".
 */
#include "core/bd_phone.hpp"

#include <algorithm>

namespace vhms {
namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }
}  // namespace

std::string normalize_bd_phone(std::string_view raw) {
    std::string s;
    s.reserve(raw.size());
    for (char c : raw) {
        const bool dropped = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
                             c == '\v' || c == '-' || c == '(' || c == ')' || c == '+';
        if (!dropped) s += c;
    }
    // After separators and '+' are removed, a leading 88 is taken as the country code, and a
    // 10-digit number starting with 1 gets its 0 back: "+880 1712-345678" becomes "8801712345678"
    // and then "01712345678".
    if (s.starts_with("88")) s.erase(0, 2);
    if (s.size() == 10 && s.front() == '1') s.insert(s.begin(), '0');
    return s;
}

bool is_valid_normalized_bd_phone(std::string_view p) {
    return p.size() == 11 && all_digits(p) && p[0] == '0' && p[1] == '1' && p[2] >= '3' && p[2] <= '9';
}

std::string format_bd_phone_display(std::string_view phone) {
    if (phone.size() != 11 || !all_digits(phone)) return std::string(phone);
    return std::string(phone.substr(0, 5)) + "-" + std::string(phone.substr(5));
}

}  // namespace vhms
