/*
 * Validates and cleans the public booking and contact forms, and measures text the way browser
 * JavaScript does. decode splits UTF-8 into code points with their byte ranges. js_trim, js_length
 * and js_slice work on those code points, counting any at or above 0x10000 as two units to match
 * UTF-16. The two check functions read raw JSON arguments and return the sentence for the first
 * rule that fails. Otherwise they return the trimmed, normalised input, and refuse_booking and
 * refuse_inquiry build the refusal form.
 */
#include "modules/public/public_input.hpp"

#include <chrono>
#include <cmath>
#include <vector>

#include "core/bd_phone.hpp"
#include "core/dhaka_time.hpp"

namespace vhms::public_site {
namespace {

struct CodePoint {
    char32_t value;
    std::size_t begin, end;  // byte range in the text
};

// Bytes that do not form UTF-8 count as one character each; JSON parsing refuses them earlier.
std::vector<CodePoint> decode(std::string_view s) {
    // The lead byte's high bits give the sequence length, and each continuation byte must be
    // 10xxxxxx. For example, C3 A9 has length 2 and gives (0x03 << 6) | 0x29 = 0xE9. A bad or
    // truncated sequence falls back to its single lead byte.
    std::vector<CodePoint> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            len = 1;
            cp = b;
        }
        out.push_back({cp, i, i + len});
        i += len;
    }
    return out;
}

// The code points String.trim removes from both ends: ASCII whitespace, no-break spaces, the
// Unicode space separators, the line and paragraph separators and the byte-order mark.
bool js_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// C0 controls, DEL and C1 controls all count, so a name containing a tab or a newline is refused.
bool has_control_character(std::string_view s) {
    for (const auto& cp : decode(s))
        if (cp.value < 0x20 || (cp.value >= 0x7F && cp.value <= 0x9F)) return true;
    return false;
}

// A text argument; any other JSON type reads as absent, so it meets the "required" refusal.
std::string text_arg(const Json& args, const char* name) {
    const auto it = args.find(name);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// True for any present, non-null value of any type. The email and gender checks use it to refuse a
// value that is present but not a string.
bool given(const Json& args, const char* name) {
    const auto it = args.find(name);
    return it != args.end() && !it->is_null();
}

std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

CheckedBooking refuse_booking(std::string message) { return {std::nullopt, std::move(message)}; }
CheckedInquiry refuse_inquiry(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

// The result is sliced from the original bytes between the first and last non-space code points,
// so inner text is kept byte for byte. Text that is all spaces gives an empty string.
std::string js_trim(std::string_view s) {
    const auto cps = decode(s);
    std::size_t first = 0, last = cps.size();
    while (first < last && js_space(cps[first].value)) ++first;
    while (last > first && js_space(cps[last - 1].value)) --last;
    if (first == last) return {};
    return std::string(s.substr(cps[first].begin, cps[last - 1].end - cps[first].begin));
}

// For example, "a😀" counts as 1 + 2 = 3 units.
std::size_t js_length(std::string_view s) {
    std::size_t units = 0;
    for (const auto& cp : decode(s)) units += cp.value >= 0x10000 ? 2 : 1;
    return units;
}

// Stops before the first code point that would overflow the budget. js_slice("😀a", 1) is "",
// because the emoji needs 2 units.
std::string js_slice(std::string_view s, std::size_t units) {
    std::size_t used = 0, end = 0;
    for (const auto& cp : decode(s)) {
        const std::size_t w = cp.value >= 0x10000 ? 2 : 1;
        if (used + w > units) break;
        used += w;
        end = cp.end;
    }
    return std::string(s.substr(0, end));
}

std::string clean_token_query(std::string_view text) {
    std::string t = js_trim(text);
    // Only one leading "#" is removed, so "##5" becomes "#5".
    if (!t.empty() && t.front() == '#') t.erase(0, 1);
    return t;
}

bool is_plain_email(std::string_view s) {
    const auto at = s.find('@');
    // There must be exactly one "@", and it may not be the first character.
    if (at == std::string_view::npos || at == 0 || s.find('@', at + 1) != std::string_view::npos) return false;
    const auto local = s.substr(0, at);
    const auto domain = s.substr(at + 1);
    const auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (char c : local)
        if (!alnum(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-') return false;
    for (char c : domain)
        if (!alnum(c) && c != '.' && c != '-') return false;
    // The top-level part is letters only, so only the last dot can start it.
    const auto dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || domain.size() - dot - 1 < 2) return false;
    for (char c : domain.substr(dot + 1))
        if (!letter(c)) return false;
    return true;
}

CheckedBooking check_online_booking(const Json& args, std::string_view today) {
    OnlineBookingInput in;
    // The ids and the date are not trimmed; only the name and phone are.
    in.doctor_id = text_arg(args, "doctorId");
    in.schedule_id = text_arg(args, "scheduleId");
    in.appointment_date = text_arg(args, "appointmentDate");
    in.patient_name = js_trim(text_arg(args, "patientName"));
    const std::string raw_phone = js_trim(text_arg(args, "patientPhone"));
    if (in.doctor_id.empty() || in.schedule_id.empty() || in.appointment_date.empty() || in.patient_name.empty() ||
        raw_phone.empty())
        return refuse_booking("Doctor, published schedule slot, appointment date, patient name, and valid phone are required.");

    const std::size_t name_length = js_length(in.patient_name);
    if (name_length < 2 || name_length > 120) return refuse_booking("Patient name must be between 2 and 120 characters.");
    if (has_control_character(in.patient_name)) return refuse_booking("Patient name contains characters that are not allowed.");

    // The age must be a JSON number with a whole value from 0 to 125. 30 and 30.0 pass, while
    // 30.5, -1 and the string "30" are refused.
    if (given(args, "patientAge")) {
        const Json& age = args["patientAge"];
        const bool whole = age.is_number_integer() ||
                           (age.is_number_float() && std::isfinite(age.get<double>()) &&
                            age.get<double>() == std::floor(age.get<double>()));
        const double value = age.is_number() ? age.get<double>() : -1;
        if (!whole || value < 0 || value > 125) return refuse_booking("Please enter a valid age between 0 and 125 years.");
        in.patient_age = static_cast<int>(value);
    }

    if (given(args, "notes")) {
        const Json& notes = args["notes"];
        // The length is measured before trimming, so surrounding spaces count toward the 500
        // units. Notes that are blank after trimming are left absent.
        if (!notes.is_string() || js_length(notes.get<std::string>()) > 500)
            return refuse_booking("Notes cannot exceed 500 characters.");
        const std::string trimmed = js_trim(notes.get<std::string>());
        if (!trimmed.empty()) in.notes = trimmed;
    }

    const auto day = parse_date(in.appointment_date);
    if (!day) return refuse_booking("Appointment date must be a valid YYYY-MM-DD date.");
    // Both values are YYYY-MM-DD text, so comparing them as strings orders them by date.
    if (in.appointment_date < today) return refuse_booking("Cannot book appointments for past dates.");
    // With kMaxDaysAhead at 60, a date exactly 60 days after today passes and 61 days ahead is
    // refused. If today does not parse, this upper check is skipped.
    if (const auto first = parse_date(today); first && *day > *first + std::chrono::days(kMaxDaysAhead))
        return refuse_booking("Online serials can be booked at most " + std::to_string(kMaxDaysAhead) + " days ahead.");

    in.patient_phone = normalize_bd_phone(raw_phone);
    if (!is_valid_normalized_bd_phone(in.patient_phone))
        return refuse_booking(
            "Please enter a valid 11-digit Bangladeshi mobile number (013/014/015/016/017/018/019).");

    // Matching is case-insensitive ("male" becomes "MALE"). A missing, null or blank gender keeps
    // the default "OTHER", and a non-string value is refused.
    const std::string gender = upper_ascii(js_trim(text_arg(args, "patientGender")));
    if (given(args, "patientGender") && (!args["patientGender"].is_string() ||
                                         (!gender.empty() && gender != "MALE" && gender != "FEMALE" && gender != "OTHER")))
        return refuse_booking("Please select a valid gender.");
    if (!gender.empty()) in.patient_gender = gender;
    return {std::move(in), {}};
}

CheckedInquiry check_contact_inquiry(const Json& args) {
    ContactInquiryInput in;
    in.name = js_trim(text_arg(args, "name"));
    const std::string raw_phone = js_trim(text_arg(args, "phone"));
    in.message = js_trim(text_arg(args, "message"));
    // The required-field check comes first, so an empty message gets this sentence rather than the
    // length refusal.
    if (in.name.empty() || raw_phone.empty() || in.message.empty())
        return refuse_inquiry("Name, contact phone, and message are required.");

    const std::size_t name_length = js_length(in.name);
    if (name_length < 2 || name_length > 120) return refuse_inquiry("Name must be between 2 and 120 characters.");
    if (has_control_character(in.name)) return refuse_inquiry("Name contains characters that are not allowed.");

    in.phone = normalize_bd_phone(raw_phone);
    if (!is_valid_normalized_bd_phone(in.phone))
        return refuse_inquiry("Please provide a valid 11-digit Bangladeshi contact number (013-019).");

    if (given(args, "email") && !args["email"].is_string()) return refuse_inquiry("Please enter a valid email address.");
    const std::string email = js_trim(text_arg(args, "email"));
    if (!email.empty()) {
        // The 150 limit counts bytes, not UTF-16 units. A blank email stays absent.
        if (email.size() > 150 || !is_plain_email(email)) return refuse_inquiry("Please enter a valid email address.");
        in.email = email;
    }

    const std::size_t message_length = js_length(in.message);
    if (message_length < 10) return refuse_inquiry("Message must be at least 10 characters long.");
    if (message_length > 2000) return refuse_inquiry("Message cannot exceed 2,000 characters.");

    const std::string subject = js_trim(text_arg(args, "subject"));
    // The subject is never refused for length: it is cut to 150 units, and a blank subject takes
    // the default.
    in.subject = js_slice(subject.empty() ? "General Hospital Enquiry" : subject, 150);
    return {std::move(in), {}};
}

}  // namespace vhms::public_site
