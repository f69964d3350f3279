/*
 * Pure parsing and decision helpers for theatre bookings, with no database access. parse_instant
 * turns the page's ISO-style text into a UTC sys_seconds. format_instant writes it back in the Z
 * form that the booking queries cast to timestamptz. The two_digits helper does every fixed-width
 * numeric check. is_anesthesia_type and status_step hold the fixed vocabularies that the booking
 * and status actions check requests against.
 */
#include "modules/theatre/booking_rules.hpp"

#include <cstdio>

#include "core/dhaka_time.hpp"

namespace vhms::theatre {

namespace {
// Reads exactly two ASCII digits at `at` and refuses values above `max`, so hours cap at 23,
// minutes and seconds at 59 and offset hours at 14. A string too short to hold both digits gives
// nullopt rather than reading past the end.
std::optional<int> two_digits(std::string_view s, std::size_t at, int max) {
    if (s.size() < at + 2 || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return std::nullopt;
    const int v = (s[at] - '0') * 10 + (s[at + 1] - '0');
    if (v > max) return std::nullopt;
    return v;
}
}  // namespace

std::optional<std::chrono::sys_seconds> parse_instant(std::string_view s) {
    // Position 10 must be the date/time separator and position 13 the hour/minute colon. 17 is the
    // shortest accepted form: date, hour and minute plus a one-character Z.
    if (s.size() < 17 || s[10] != 'T' || s[13] != ':') return std::nullopt;
    const auto day = parse_date(s.substr(0, 10));
    const auto hour = two_digits(s, 11, 23), minute = two_digits(s, 14, 59);
    if (!day || !hour || !minute) return std::nullopt;
    std::size_t at = 16;
    int second = 0;
    if (at < s.size() && s[at] == ':') {
        const auto sec = two_digits(s, at + 1, 59);
        if (!sec) return std::nullopt;
        second = *sec;
        at += 3;
        // Fraction digits are only skipped, never added, and a dot with no digit after it is
        // refused.
        if (at < s.size() && s[at] == '.') {
            ++at;
            const std::size_t digits = at;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
            if (at == digits) return std::nullopt;
        }
    }
    int offset_minutes = 0;
    // Whatever follows the time must be exactly Z or a six-character ±hh:mm offset; any trailing
    // text fails the size test.
    if (at + 1 == s.size() && s[at] == 'Z') {
    } else if (at + 6 == s.size() && (s[at] == '+' || s[at] == '-') && s[at + 3] == ':') {
        const auto oh = two_digits(s, at + 1, 14), om = two_digits(s, at + 4, 59);
        if (!oh || !om) return std::nullopt;
        offset_minutes = (s[at] == '-' ? -1 : 1) * (*oh * 60 + *om);
    } else {
        return std::nullopt;
    }
    // The offset is subtracted to reach UTC. A date followed by T09:00+06:00 gives an offset of
    // 360 minutes, so 9 h minus 6 h yields 03:00:00Z on that date.
    return std::chrono::sys_seconds(*day) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(second) - std::chrono::minutes(offset_minutes);
}

std::string format_instant(std::chrono::sys_seconds t) {
    const auto day = std::chrono::floor<std::chrono::days>(t);
    // The remainder after flooring to whole days is always under 24 hours, so the three fields fit
    // the 16-byte buffer with room for the terminator.
    const std::chrono::hh_mm_ss hms(t - day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d:%02d:%02dZ", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return format_date(day) + buf;
}

bool is_anesthesia_type(std::string_view t) {
    return t == "GENERAL" || t == "SPINAL" || t == "EPIDURAL" || t == "LOCAL" || t == "SEDATION";
}

// Only four transitions are allowed; everything else, including a status to itself, gives nullopt.
// Starting a surgery occupies the room, ending or cancelling a started one sends the room to
// STERILIZING, and cancelling before the start leaves the room alone.
std::optional<StatusStep> status_step(std::string_view from, std::string_view to) {
    if (from == "SCHEDULED" && to == "IN_SURGERY") return StatusStep{"IN_SURGERY"};
    if (from == "IN_SURGERY" && to == "COMPLETED") return StatusStep{"STERILIZING"};
    if (from == "IN_SURGERY" && to == "CANCELLED") return StatusStep{"STERILIZING"};
    if (from == "SCHEDULED" && to == "CANCELLED") return StatusStep{std::nullopt};
    return std::nullopt;
}

}  // namespace vhms::theatre
