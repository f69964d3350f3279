/*
 * Formats business numbers as fixed patterns of a prefix, a date part and a zero-padded counter.
 * They are built from a Dhaka day and a count supplied by the caller. A shared helper turns the
 * day into two-digit year, month and day, and another pads the count. The patient code alone shows
 * the full four-digit year.
 */
#include "modules/patients/patient_numbers.hpp"

#include <cstdio>

namespace vhms::patients {
namespace {
std::string counter(std::int64_t n) {
    char buf[24];
    // Pads to at least four digits without truncating: 42 becomes "0042" and 12345 stays "12345".
    // The buffer fits any 64-bit value.
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(n));
    return buf;
}

std::string yymmdd(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd(day);
    char buf[16];
    // Only the last two digits of the year are kept: 5 January 2026 becomes "260105".
    std::snprintf(buf, sizeof buf, "%02d%02u%02u", static_cast<int>(ymd.year()) % 100,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}
}  // namespace

std::string format_patient_code(std::chrono::sys_days dhaka_day, std::int64_t n) {
    const int year = static_cast<int>(std::chrono::year_month_day(dhaka_day).year());
    return "P-" + std::to_string(year) + "-" + counter(n);
}

std::string format_registration_serial(std::string_view hospital_code, std::chrono::sys_days dhaka_day,
                                       std::int64_t n) {
    return std::string(hospital_code) + "-" + yymmdd(dhaka_day) + "-" + counter(n);
}

std::string format_episode_number(std::chrono::sys_days dhaka_day, std::int64_t n) {
    return "EP-" + yymmdd(dhaka_day) + "-" + counter(n);
}

std::string format_emergency_temp_id(std::chrono::sys_days dhaka_day, std::int64_t n) {
    return "TMP-" + yymmdd(dhaka_day) + "-" + counter(n);
}

std::string format_visit_number(std::string_view visit_type, std::chrono::sys_days dhaka_day, std::int64_t n) {
    // Only "EMERGENCY" is shortened (to "ER"); any other visit type is used as the prefix exactly
    // as given.
    const std::string prefix = visit_type == "EMERGENCY" ? "ER" : std::string(visit_type);
    return prefix + "-" + yymmdd(dhaka_day) + "-" + counter(n);
}

}  // namespace vhms::patients
