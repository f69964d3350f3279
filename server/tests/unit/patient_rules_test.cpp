/*
 * Checks the patient module's plain rule functions. These cover search text cleaning, NID shape
 * and compaction, counting the characters of UTF-8 names, reading and writing ISO timestamps,
 * discount limits, vitals ranges and their order, turning database error tokens into desk
 * messages, and the formats of patient codes and visit numbers.
 */
#include <gtest/gtest.h>

#include "modules/patients/intake_errors.hpp"
#include "modules/patients/patient_numbers.hpp"
#include "modules/patients/patient_rules.hpp"

namespace vhms::patients {
namespace {
using namespace std::chrono;

// The characters . , ( ) ' " and % are removed and the ends trimmed, while underscore, plus, dash
// and digits stay. For example "  Rahim (Uddin), Md.  " loses its brackets, comma and point to
// give "Rahim Uddin Md".
TEST(PatientRules, SearchTextLosesPunctuationAndBlanksAtTheEnds) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Rahim (Uddin), Md.  ", "Rahim Uddin Md"}, {" .,()'\" %", ""}, {"P-2026-0001", "P-2026-0001"},
        {"50%_off", "50_off"},                        {"+880 1712", "+880 1712"},
    };
    for (const auto& [raw, want] : cases) EXPECT_EQ(clean_search_text(raw), want) << raw;
}

// Spaces and dashes are ignored, and the remaining digits must number 10, 13 or 17. Eleven or
// twelve digits, letters, underscores or empty text fail. compact_nid also drops tabs.
TEST(PatientRules, IdentityNumbersAreTenThirteenOrSeventeenDigits) {
    const std::pair<const char*, bool> cases[] = {
        {"1990123456", true},           {"1990-1234-56", true},   {" 1990 123 456 ", true},
        {"1234567890123", true},        {"12345678901234567", true},
        {"12345678901", false},         {"123456789012", false},  {"19901234ab", false},
        {"", false},                    {"1990_123456", false},
    };
    for (const auto& [typed, valid] : cases) EXPECT_EQ(is_valid_nid(typed), valid) << typed;
    EXPECT_EQ(compact_nid(" 1234-5678 901\t23 "), "1234567890123");
}

// utf8_length counts code points, not bytes. Each Bengali code point here takes three bytes, so
// "র" is 1 and "রহিম" is 4.
TEST(PatientRules, NamesAreMeasuredInCharacters) {
    EXPECT_EQ(utf8_length("র"), 1u);
    EXPECT_EQ(utf8_length("রহিম"), 4u);
    EXPECT_EQ(utf8_length("Al"), 2u);
}

TEST(PatientRules, ParsesEncounterTimes) {
    const auto at = [](int y, unsigned mo, unsigned d, int h, int mi, int s = 0, int ms = 0) {
        return TimePoint(sys_days(year(y) / mo / d)) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
    };
    // An offset is subtracted to reach UTC, so 15:30+06:00 is 09:30Z. A time with no zone is read
    // as Dhaka time, UTC+6. A two-digit offset and a space separator are accepted, and ".25" is
    // 250 ms. 00:10+06:00 falls on the previous UTC day.
    const std::pair<const char*, TimePoint> good[] = {
        {"2026-01-05T09:30:00.000Z", at(2026, 1, 5, 9, 30)},
        {"2026-01-05T09:30Z", at(2026, 1, 5, 9, 30)},
        {"2026-01-05T15:30:00+06:00", at(2026, 1, 5, 9, 30)},
        {"2026-01-05T15:30+0600", at(2026, 1, 5, 9, 30)},
        {"2026-01-05T15:30", at(2026, 1, 5, 9, 30)},  // Dhaka wall-clock time
        {"2026-01-05 03:00:00-05", at(2026, 1, 5, 8, 0)},
        {"2026-01-05T09:30:15.25Z", at(2026, 1, 5, 9, 30, 15, 250)},
        {"2026-01-05T00:10:00+06:00", at(2026, 1, 4, 18, 10)},
    };
    for (const auto& [text, want] : good) {
        const auto got = parse_iso_timestamp(text);
        ASSERT_TRUE(got) << text;
        EXPECT_EQ(*got, want) << text;
    }
    // Refused: an impossible day, a date alone, hour 24, minute 60, a one-digit offset, trailing
    // text, year 1 and an empty fraction.
    for (const char* bad : {"", "yesterday", "2026-02-30T10:00Z", "2026-01-05", "2026-01-05T24:00Z",
                            "2026-01-05T10:60Z", "2026-01-05T10:00+6", "2026-01-05T10:00Zjunk", "0001-01-01T00:00Z",
                            "2026-01-05T10:00:00.Z"})
        EXPECT_FALSE(parse_iso_timestamp(bad)) << bad;
    // Output is UTC with zero-padded fields and three millisecond digits, so 45 ms prints as .045.
    EXPECT_EQ(format_iso_utc(at(2026, 1, 5, 9, 3, 7, 45)), "2026-01-05T09:03:07.045Z");
}

// A percentage of 0 (no discount) or anything from 5 to 60 inclusive passes. An amount is refused
// only when negative, and fractions are allowed.
TEST(PatientRules, ConcessionLimits) {
    for (double ok : {0.0, 5.0, 12.5, 60.0}) EXPECT_FALSE(discount_percentage_error(ok)) << ok;
    for (double bad : {3.0, 4.99, 60.01, -5.0}) EXPECT_TRUE(discount_percentage_error(bad)) << bad;
    EXPECT_FALSE(discount_amount_error(0));
    EXPECT_FALSE(discount_amount_error(250.6));
    EXPECT_EQ(discount_amount_error(-1).value_or(""), "অ্যাডমিশন ডিসকাউন্ট ঋণাত্মক হতে পারবে না।");
}

// Range ends are inclusive and unset fields are not checked. When several vitals are out of range,
// systolic is reported before temperature and temperature before SpO2.
TEST(PatientRules, VitalsRangesAndTheirOrder) {
    const std::string systolic = "Systolic BP out of valid physiological range (40-300 mmHg).";
    const std::string temperature = "Temperature out of valid range (30-45 °C).";
    struct Case {
        VitalsInput v;
        std::optional<std::string> want;
    } cases[] = {
        {{.systolic_bp = 40}, std::nullopt},
        {{.systolic_bp = 300}, std::nullopt},
        {{.systolic_bp = 39}, systolic},
        {{.systolic_bp = 301}, systolic},
        {{.temperature_c = 30.0}, std::nullopt},
        {{.temperature_c = 45.0}, std::nullopt},
        {{.temperature_c = 29.9}, temperature},
        {{.temperature_c = 45.1}, temperature},
        {{.systolic_bp = 20, .temperature_c = 50}, systolic},
        {{.temperature_c = 50, .spo2_pct = 101}, temperature},
        {{.spo2_pct = 101}, "SpO2 out of valid range (50-100 %)."},
        {{.pulse_rate = 0}, "Pulse rate out of valid physiological range (20-300 bpm)."},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(vitals_error(c.v), c.want);
}

// Tokens are found anywhere in the message, after prefixes such as "ERROR:" or "P0001:". The
// CRITICAL_CARE_ tokens contain BED_NOT_VACANT or DOUBLE_ASSIGNMENT but must still give the
// Critical Care text. Unknown text passes through unchanged, and empty text gives the generic
// failure.
TEST(PatientRules, IntakeErrorTokensBecomeTheDeskTexts) {
    const std::string cc_bed =
        "The selected Critical Care bed is already occupied or unavailable. Please select another bed.";
    const std::string bed = "The selected bed is already occupied or unavailable. Please select another bed.";
    const std::pair<std::string, std::string> cases[] = {
        {"CRITICAL_CARE_BED_NOT_VACANT", cc_bed},
        {"ERROR: CRITICAL_CARE_DOUBLE_ASSIGNMENT detected", cc_bed},
        {"BED_NOT_VACANT", bed},
        {"P0001: DOUBLE_ASSIGNMENT_PREVENTED", bed},
        {"CABIN_NOT_VACANT", "The selected cabin is already occupied or unavailable. Please select another cabin."},
        {"DUPLICATE_NID",
         "This National ID (NID) / Birth Certificate number is already registered for another patient in this "
         "hospital."},
        {"MARITAL_STATUS column missing",
         "Patient registration schema is not fully updated. Apply the latest forward migration and refresh the API "
         "schema."},
        {"IPD_DOCTOR_NOT_FOUND", "Selected doctor is inactive or unavailable."},
        {"OPD_DEPARTMENT_NOT_FOUND", "Selected department is inactive or unavailable."},
        {"CALLER_MISMATCH", "Authenticated user context changed. Please refresh and retry."},
        {"something unexpected", "something unexpected"},
        {"", "Unified patient intake transaction failed."},
    };
    for (const auto& [message, want] : cases) EXPECT_EQ(intake_error_text(message), want) << message;
}

// A patient code is the year plus a sequence padded to four digits that widens for larger numbers.
// The other numbers use prefix-YYMMDD-NNNN, and EMERGENCY shortens to ER.
TEST(PatientRules, BusinessNumbers) {
    const sys_days day = year(2026) / 1 / 5;
    EXPECT_EQ(format_patient_code(day, 42), "P-2026-0042");
    EXPECT_EQ(format_patient_code(day, 1234567), "P-2026-1234567");
    EXPECT_EQ(format_registration_serial("VH", day, 7), "VH-260105-0007");
    EXPECT_EQ(format_episode_number(day, 3), "EP-260105-0003");
    EXPECT_EQ(format_visit_number("OPD", day, 12), "OPD-260105-0012");
    EXPECT_EQ(format_visit_number("EMERGENCY", day, 1), "ER-260105-0001");
}

}  // namespace
}  // namespace vhms::patients
