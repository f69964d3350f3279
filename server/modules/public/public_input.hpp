#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace vhms::public_site {

// Text measured and trimmed the way the public pages do it in the browser (String.trim and
// String.length, which counts UTF-16 units), so a page and the service never disagree on a limit.
std::string js_trim(std::string_view utf8);
std::size_t js_length(std::string_view utf8);
// The first `units` UTF-16 units, never splitting a character.
std::string js_slice(std::string_view utf8, std::size_t units);

struct OnlineBookingInput {
    std::string doctor_id;
    std::string schedule_id;
    std::string appointment_date;
    std::string patient_name;   // trimmed
    std::string patient_phone;  // normalised
    std::string patient_gender = "OTHER";
    std::optional<int> patient_age;
    std::optional<std::string> notes;
};

struct ContactInquiryInput {
    std::string name;
    std::string phone;  // normalised
    std::optional<std::string> email;
    std::string subject;
    std::string message;
};

// The first refusal, in the order the booking page checks, or the cleaned input. `today` is
// the Dhaka business day as YYYY-MM-DD.
struct CheckedBooking {
    std::optional<OnlineBookingInput> input;
    std::string refusal;
};
CheckedBooking check_online_booking(const Json& args, std::string_view today);

struct CheckedInquiry {
    std::optional<ContactInquiryInput> input;
    std::string refusal;
};
CheckedInquiry check_contact_inquiry(const Json& args);

// "#a-01 " -> "a-01": trimmed, one leading "#" removed; empty when nothing remains.
std::string clean_token_query(std::string_view text);

// Local part of letters, digits and . _ % + -, "@", a domain of letters, digits, dots and
// hyphens, a dot and at least two letters.
bool is_plain_email(std::string_view text);

inline constexpr int kMaxDaysAhead = 60;

}  // namespace vhms::public_site
