/*
 * Normalises weekday and time-of-day inputs into canonical text: upper-case weekday names and
 * zero-padded HH:MM.
 */
#include "modules/outpatient/schedule_rules.hpp"

#include <array>
#include <cctype>
#include <cmath>

namespace vhms::outpatient {
namespace {
constexpr std::array<std::string_view, 7> kDays = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY",
                                                   "THURSDAY", "FRIDAY", "SATURDAY"};
}

std::optional<std::string> weekday_of(const Json& day) {
    if (day.is_number()) {
        const double n = day.get<double>();
        // Fractions count as other numbers here, so 2.5 falls through to SATURDAY just as 9 does.
        if (n >= 0 && n <= 6 && n == std::floor(n)) return std::string(kDays[static_cast<std::size_t>(n)]);
        return std::string("SATURDAY");
    }
    if (!day.is_string()) return std::nullopt;
    std::string s = day.get<std::string>();
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    // Only spaces and tabs are trimmed. Text made only of blanks becomes empty and then matches no
    // day.
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto d : kDays)
        if (s == d) return s;
    return std::nullopt;
}

std::optional<std::string> normalize_time(std::string_view text) {
    const auto colon = text.find(':');
    // The colon must follow one or two hour digits and be followed by exactly two characters, so
    // "9:5" and "09:050" fail here.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() - colon != 3) return std::nullopt;
    int hours = 0;
    for (char c : text.substr(0, colon)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        hours = hours * 10 + (c - '0');
    }
    const char m1 = text[colon + 1];
    const char m2 = text[colon + 2];
    if (!std::isdigit(static_cast<unsigned char>(m1)) || !std::isdigit(static_cast<unsigned char>(m2))) return std::nullopt;
    // Hours above 23 and a first minute digit above 5 are refused, so "24:00" and "12:60" give
    // nullopt. Hours below 10 are padded to two digits.
    if (hours > 23 || m1 > '5') return std::nullopt;
    std::string out = hours < 10 ? "0" : "";
    out += std::to_string(hours);
    out += ':';
    out += m1;
    out += m2;
    return out;
}

}  // namespace vhms::outpatient
