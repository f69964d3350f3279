#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vhms {

// Bangladesh keeps UTC+06:00 all year; business days run midnight to midnight there.
inline constexpr std::chrono::hours kDhakaOffset{6};

std::chrono::sys_days dhaka_day(std::chrono::system_clock::time_point t);
// "2026-01-05"
std::string dhaka_date_string(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());
std::string format_date(std::chrono::sys_days day);
// Strictly "YYYY-MM-DD" naming a real calendar day.
std::optional<std::chrono::sys_days> parse_date(std::string_view text);
// "MONDAY" for a "YYYY-MM-DD" day; "" when the text is not such a day.
std::string dhaka_weekday(std::string_view date);
std::string dhaka_weekday(std::chrono::system_clock::time_point t);

}  // namespace vhms
