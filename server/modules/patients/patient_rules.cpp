/*
 * Holds the patient module's small input rules: ASCII trimming and cleaning of search and NID
 * text, UTF-8 character counting, and fixed-set checks for coded fields. It also has an ISO
 * timestamp parser that treats a missing zone as Dhaka time, a UTC formatter with milliseconds,
 * and range checks that return the desk's message for discounts and vital signs. None of the
 * functions touches the database or keeps state.
 */
#include "modules/patients/patient_rules.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/dhaka_time.hpp"

namespace vhms::patients {
namespace {
// Only ASCII whitespace counts, so trimming never cuts into the bytes of a multi-byte UTF-8
// character.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

template <std::size_t N>
bool one_of(std::string_view v, const std::array<std::string_view, N>& set) {
    for (const auto s : set)
        if (v == s) return true;
    return false;
}

// Reads exactly `width` digits at `pos`.
bool read_digits(std::string_view s, std::size_t pos, std::size_t width, int& out) {
    // The bounds check runs first, so a short string fails instead of reading past its end.
    if (pos + width > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (!is_digit(s[i])) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

struct Range {
    double min, max;
    const char* message;
};
}  // namespace

std::string trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && is_space(text[b])) ++b;
    while (e > b && is_space(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" or a
// three-byte character each counts once.
std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Removes commas, brackets, full stops, percent signs and quotes, then trims: "(Rahim), 01%"
// becomes "Rahim 01".
std::string clean_search_text(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ',' && c != '(' && c != ')' && c != '.' && c != '%' && c != '"' && c != '\'') out += c;
    return trim(out);
}

// Spaces and hyphens are removed anywhere: "1990-123 456" becomes "1990123456".
std::string compact_nid(std::string_view text) {
    std::string out;
    for (const char c : trim(text))
        if (!is_space(c) && c != '-') out += c;
    return out;
}

bool is_valid_nid(std::string_view typed) {
    const std::string digits = compact_nid(typed);
    for (const char c : digits)
        if (!is_digit(c)) return false;
    // Only 10, 13 or 17 digits are accepted, so empty input is invalid.
    return digits.size() == 10 || digits.size() == 13 || digits.size() == 17;
}

bool is_gender(std::string_view v) {
    static constexpr std::array<std::string_view, 3> kSet = {"MALE", "FEMALE", "OTHER"};
    return one_of(v, kSet);
}

bool is_blood_group(std::string_view v) {
    static constexpr std::array<std::string_view, 9> kSet = {"UNKNOWN", "A+", "A-", "B+", "B-",
                                                             "AB+",     "AB-", "O+", "O-"};
    return one_of(v, kSet);
}

bool is_marital_status(std::string_view v) {
    static constexpr std::array<std::string_view, 4> kSet = {"SINGLE", "MARRIED", "DIVORCED", "WIDOWED"};
    return one_of(v, kSet);
}

bool is_visit_priority(std::string_view v) {
    static constexpr std::array<std::string_view, 3> kSet = {"NORMAL", "URGENT", "CRITICAL"};
    return one_of(v, kSet);
}

std::optional<TimePoint> parse_iso_timestamp(std::string_view s) {
    using namespace std::chrono;
    // At least "YYYY-MM-DDTHH:MM" is required. Because the length is checked first, the
    // fixed-position reads of s[10] and s[13] stay in range.
    if (s.size() < 16) return std::nullopt;
    const auto day = parse_date(s.substr(0, 10));
    if (!day || (s[10] != 'T' && s[10] != ' ') || s[13] != ':') return std::nullopt;
    const int year = static_cast<int>(year_month_day(*day).year());
    if (year < 1900 || year > 2999) return std::nullopt;
    int hh = 0, mm = 0, ss = 0, ms = 0;
    if (!read_digits(s, 11, 2, hh) || !read_digits(s, 14, 2, mm) || hh > 23 || mm > 59) return std::nullopt;
    std::size_t pos = 16;
    if (pos < s.size() && s[pos] == ':') {
        if (!read_digits(s, pos + 1, 2, ss) || ss > 59) return std::nullopt;
        pos += 3;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            const std::size_t start = pos;
            // The digit weights go 100, 10, 1 and then 0, so digits after the third add nothing:
            // ".5" gives 500 ms and ".123456" gives 123 ms. Up to nine fraction digits are
            // accepted.
            int scale = 100;
            while (pos < s.size() && is_digit(s[pos])) {
                ms += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start || pos - start > 9) return std::nullopt;
        }
    }
    // A timestamp with no zone is read as Dhaka local time. "Z" is accepted only as the last
    // character.
    minutes offset = duration_cast<minutes>(kDhakaOffset);
    if (pos < s.size()) {
        if (s[pos] == 'Z' && pos + 1 == s.size()) {
            offset = minutes(0);
        } else if (s[pos] == '+' || s[pos] == '-') {
            int oh = 0, om = 0;
            const std::size_t rest = s.size() - pos - 1;
            // Offsets may be written +HH:MM, +HHMM or +HH; hours above 14 or minutes above 59 are
            // refused.
            if (rest == 5 && s[pos + 3] == ':') {
                if (!read_digits(s, pos + 1, 2, oh) || !read_digits(s, pos + 4, 2, om)) return std::nullopt;
            } else if (rest == 4) {
                if (!read_digits(s, pos + 1, 2, oh) || !read_digits(s, pos + 3, 2, om)) return std::nullopt;
            } else if (rest == 2) {
                if (!read_digits(s, pos + 1, 2, oh)) return std::nullopt;
            } else {
                return std::nullopt;
            }
            if (oh > 14 || om > 59) return std::nullopt;
            offset = minutes(oh * 60 + om) * (s[pos] == '-' ? -1 : 1);
        } else {
            return std::nullopt;
        }
    }
    const TimePoint local = TimePoint(*day) + hours(hh) + minutes(mm) + seconds(ss) + milliseconds(ms);
    // Subtracting the offset gives UTC: "2026-01-05T10:30+06:00" becomes 04:30 UTC.
    return local - offset;
}

std::string format_iso_utc(TimePoint t) {
    using namespace std::chrono;
    // floor keeps times before the epoch on the correct day. Sub-millisecond parts are dropped, so
    // 04:30:07.5 prints as "2026-01-05T04:30:07.500Z".
    const auto day = floor<days>(t);
    const auto in_day = t - day;
    const auto h = duration_cast<hours>(in_day);
    const auto m = duration_cast<minutes>(in_day - h);
    const auto s = duration_cast<seconds>(in_day - h - m);
    const auto ms = duration_cast<milliseconds>(in_day - h - m - s);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d.%03dZ", format_date(day).c_str(), static_cast<int>(h.count()),
                  static_cast<int>(m.count()), static_cast<int>(s.count()), static_cast<int>(ms.count()));
    return buf;
}

std::optional<std::string> discount_percentage_error(double percentage) {
    // Zero means no percentage discount. Any other value must lie in 5 to 60 inclusive, so 4.99 is
    // refused and 60 is accepted.
    if (percentage == 0) return std::nullopt;
    if (percentage < 5 || percentage > 60)
        return "অ্যাডমিশন ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (Admission discount percentage must be between 5% "
               "and 60%).";
    return std::nullopt;
}

std::optional<std::string> discount_amount_error(double amount_taka) {
    // Only negative amounts are refused here; the upper limit comes from the intake's check
    // against its own charges.
    if (amount_taka < 0) return "অ্যাডমিশন ডিসকাউন্ট ঋণাত্মক হতে পারবে না।";
    return std::nullopt;
}

std::optional<std::string> vitals_error(const VitalsInput& v) {
    // Bounds are inclusive and absent values are skipped. The checks run in the listed order, so a
    // systolic of 20 together with a temperature of 50 reports the systolic message.
    const std::pair<const std::optional<double>*, Range> checks[] = {
        {&v.systolic_bp, {40, 300, "Systolic BP out of valid physiological range (40-300 mmHg)."}},
        {&v.temperature_c, {30, 45, "Temperature out of valid range (30-45 °C)."}},
        {&v.diastolic_bp, {20, 200, "Diastolic BP out of valid physiological range (20-200 mmHg)."}},
        {&v.pulse_rate, {20, 300, "Pulse rate out of valid physiological range (20-300 bpm)."}},
        {&v.respiratory_rate, {4, 80, "Respiratory rate out of valid range (4-80 breaths/min)."}},
        {&v.spo2_pct, {50, 100, "SpO2 out of valid range (50-100 %)."}},
        {&v.weight_kg, {0.3, 400, "Weight out of valid range (0.3-400 kg)."}},
        {&v.height_cm, {20, 260, "Height out of valid range (20-260 cm)."}},
    };
    for (const auto& [value, range] : checks)
        if (*value && (**value < range.min || **value > range.max)) return std::string(range.message);
    return std::nullopt;
}

}  // namespace vhms::patients
