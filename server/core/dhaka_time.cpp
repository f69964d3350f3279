/*
 * Turns instants into Dhaka calendar days by adding the fixed six-hour offset and flooring to
 * whole days. It formats days as YYYY-MM-DD and parses that form strictly. Weekday names for both
 * text dates and instants come from one table indexed by chrono's weekday encoding.
 */
#include "core/dhaka_time.hpp"

#include <array>
#include <charconv>
#include <cstdio>

namespace vhms {
namespace {
std::string weekday_name(std::chrono::sys_days day) {
    static constexpr std::array<const char*, 7> kNames = {
        "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    // c_encoding() gives 0 for Sunday through 6 for Saturday, matching the order of kNames.
    return kNames[std::chrono::weekday(day).c_encoding()];
}

bool read_number(std::string_view s, int& out) {
    // from_chars on its own would accept a leading '-', so the digit check rejects "-1" and any
    // sign or space.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return std::from_chars(s.data(), s.data() + s.size(), out).ec == std::errc();
}
}  // namespace

std::chrono::sys_days dhaka_day(std::chrono::system_clock::time_point t) {
    // For example, 18:30 UTC plus 6 h is 00:30 on the next day, so it floors to that next day.
    return std::chrono::floor<std::chrono::days>(t + kDhakaOffset);
}

std::string format_date(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd(day);
    char buf[16];
    // The buffer of 16 holds the 10 characters plus the terminator for any four-digit year.
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string dhaka_date_string(std::chrono::system_clock::time_point t) { return format_date(dhaka_day(t)); }

std::optional<std::chrono::sys_days> parse_date(std::string_view text) {
    // Text such as "2026-1-05" fails the length check before any digits are read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!read_number(text.substr(0, 4), y) || !read_number(text.substr(5, 2), m) ||
        !read_number(text.substr(8, 2), d))
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    // Rejects dates that chrono can form but that are not real days, such as 2026-02-30, month 0
    // or month 13.
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days(ymd);
}

std::string dhaka_weekday(std::string_view date) {
    const auto day = parse_date(date);
    return day ? weekday_name(*day) : std::string();
}

std::string dhaka_weekday(std::chrono::system_clock::time_point t) { return weekday_name(dhaka_day(t)); }

}  // namespace vhms
