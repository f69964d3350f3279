#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vhms::patients {

using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

std::string trim(std::string_view text);
// Characters, not bytes: a Bengali name of one letter is three bytes long.
std::size_t utf8_length(std::string_view text);
// Search text with , ( ) . % " ' removed and trimmed; empty means "no filter".
std::string clean_search_text(std::string_view text);
// An identity number as typed, trimmed, with white space and hyphens removed.
std::string compact_nid(std::string_view text);
// National identity (10 or 17 digits) or birth registration (13 or 17) numbers.
bool is_valid_nid(std::string_view typed);

bool is_gender(std::string_view v);
bool is_blood_group(std::string_view v);
bool is_marital_status(std::string_view v);
bool is_visit_priority(std::string_view v);

// ISO 8601 date and time ("2026-01-05T09:30", seconds, fractions, "Z" or an offset optional);
// without an offset it is Dhaka wall-clock time. nullopt for anything else.
std::optional<TimePoint> parse_iso_timestamp(std::string_view text);
// "2026-01-05T03:30:00.000Z"
std::string format_iso_utc(TimePoint t);

// The admission concession: a percentage is either 0 or 5 to 60; a fixed amount is never
// negative. The message the desk shows, or nullopt when acceptable.
std::optional<std::string> discount_percentage_error(double percentage);
std::optional<std::string> discount_amount_error(double amount_taka);

struct VitalsInput {
    std::optional<double> systolic_bp, diastolic_bp, pulse_rate, temperature_c, respiratory_rate, spo2_pct,
        weight_kg, height_cm;
};
// The first reading outside its physiological range, systolic pressure and temperature first.
std::optional<std::string> vitals_error(const VitalsInput& v);

}  // namespace vhms::patients
