/*
 * Checks the two steps of patient intake. parse_intake_input reads the request arguments into an
 * IntakeInput and throws ActionError for a value of the wrong type. intake_validation_error then
 * applies the desk rules in a fixed order, returns the first refusal text or nothing, and on
 * acceptance writes the encounter time into its output argument.
 */
#include <gtest/gtest.h>

#include "core/action_error.hpp"
#include "modules/patients/intake_input.hpp"

namespace vhms::patients {
namespace {

// Parses args and validates them against the current time, ignoring the encounter time written to
// at. An empty result means the input was accepted.
std::optional<std::string> refusal(const Json& args) {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    TimePoint at{};
    return intake_validation_error(parse_intake_input(args), now, at);
}

// A minimal patient that passes every demographic check.
const Json kPatient = {{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}};

// The first cases carry several faults each, so the order shows. The IPD bed check runs before
// Critical Care unit and bed, then encounter time, then discount percentage and amount, then
// whether demographics are present. Within demographics the name is checked before the phone.
TEST(PatientIntakeInput, RefusesInTheDesksOrder) {
    const Json ipd_without_bed = {{"ipd", {{"enabled", true}}}};
    const Json cc_without_bed = {{"criticalCare", {{"enabled", true}, {"unitId", "u1"}}}};
    struct Case {
        Json args;
        std::optional<std::string> want;
    } cases[] = {
        // Every later fault is present too: only the first one counts.
        {{{"services", {{"ipd", {{"enabled", true}}}, {"criticalCare", {{"enabled", true}}}}},
          {"encounterAt", "nonsense"}},
         "IPD admission requires an available bed or cabin."},
        {{{"services", cc_without_bed}, {"encounterAt", "nonsense"}},
         "Critical Care admission requires a unit and bed."},
        {{{"encounterAt", "nonsense"}, {"admissionDiscountPercentage", 3}},
         "Invalid admission/encounter date and time."},
        {{{"admissionDiscountPercent", 3}},
         "অ্যাডমিশন ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (Admission discount percentage must be between 5% and "
         "60%)."},
        {{{"admissionDiscountAmount", -10}, {"patient", kPatient}}, "অ্যাডমিশন ডিসকাউন্ট ঋণাত্মক হতে পারবে না।"},
        {Json::object(), "Patient demographic data is required for a new registration."},
        {{{"patient", {{"fullName", " R "}, {"phone", "bad"}}}}, "Patient full name is required."},
        {{{"patient", {{"fullName", "র"}, {"phone", "01712345678"}}}}, "Patient full name is required."},
        {{{"patient", {{"fullName", "Rahim"}, {"phone", "0171234567"}}}},
         "A valid 11-digit Bangladeshi mobile number is required."},
        {{{"patient", {{"fullName", "Rahim"}, {"phone", "+8801712345678"}}}}, std::nullopt},
        {{{"patient", {{"full_name", "রহিম"}, {"phone", "1712345678"}}}}, std::nullopt},
        {{{"patient", {{"fullName", "Rahim"}, {"phone", "01712345678"}, {"nid", "12345678901"}}}},
         "NID / জন্ম নিবন্ধন নম্বরটি সঠিক নয় (১০, ১৩ বা ১৭ ডিজিটের সংখ্যা হতে হবে; ঐচ্ছিক ক্ষেত্র — না থাকলে ফাঁকা রাখুন)।"},
        {{{"patient", {{"fullName", "Rahim"}, {"phone", "01712345678"}, {"gender", "male"}}}},
         "Invalid gender: expected MALE, FEMALE or OTHER."},
        {{{"patient", {{"fullName", "Rahim"}, {"phone", "01712345678"}, {"dob", "2999-01-01"}}}},
         "Invalid date of birth: expected a past date as YYYY-MM-DD."},
        // An existing patient needs no demographics.
        {{{"existingPatientId", "d0000000-0000-4000-8000-000000000001"}}, std::nullopt},
        {{{"existingPatientId", "x"}, {"services", ipd_without_bed}}, "IPD admission requires an available bed or cabin."},
        {{{"patient", kPatient}, {"services", {{"ipd", {{"enabled", true}, {"cabinId", "c1"}}}}}}, std::nullopt},
        {{{"patient", kPatient}, {"services", {{"ipd", {{"enabled", true}, {"cabinId", "c1"}, {"bedId", "b1"}}}}}},
         "বেড অথবা কেবিনের যেকোনো একটি নির্বাচন করুন, উভয়টি নয় (Select either IPD bed OR cabin, not both)."},
        {{{"patient", kPatient},
          {"services", {{"ipd", {{"enabled", true}, {"bedId", "b1"}}},
                        {"criticalCare", {{"enabled", true}, {"unitId", "u1"}, {"bedNumber", "ICU-01"}}}}}},
         "A patient holds one bed at a time: admit to the IPD bed or cabin or to Critical Care, not both "
         "(আইপিডি অথবা ক্রিটিক্যাল কেয়ার, যেকোনো একটি)."},
        {{{"patient", kPatient}, {"services", {{"ot", {{"enabled", true}, {"scheduledStart", "tomorrow"}}}}}},
         "Invalid OT scheduled start date and time."},
        {{{"patient", kPatient}, {"services", {{"ot", {{"enabled", false}, {"scheduledStart", "tomorrow"}}}}}},
         std::nullopt},
        {{{"patient", kPatient}, {"services", {{"opd", {{"enabled", true}, {"priority", "SOON"}}}}}},
         "Invalid OPD priority: expected NORMAL, URGENT or CRITICAL."},
    };
    // Later cases give edge rules. A one-character name, Bengali or Latin after trimming, counts
    // as missing. The phone accepts +880 and a ten-digit form without the leading 0, and full_name
    // is read like fullName. An existing patient skips demographics but not the service checks. A
    // cabin alone is enough for IPD. A disabled OT service is not checked.
    for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.want) << c.args.dump();
}

// With no encounterAt, at becomes exactly the now passed in. With one, at holds the parsed
// instant, which formats back to the same text.
TEST(PatientIntakeInput, ReadsTheEncounterTimeOrTakesNow) {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    TimePoint at{};
    ASSERT_FALSE(intake_validation_error(parse_intake_input({{"patient", kPatient}}), now, at));
    EXPECT_EQ(at, now);
    ASSERT_FALSE(intake_validation_error(
        parse_intake_input({{"patient", kPatient}, {"encounterAt", "2026-01-05T09:30:00.000Z"}}), now, at));
    EXPECT_EQ(format_iso_utc(at), "2026-01-05T09:30:00.000Z");
}

// Each wrong type throws ActionError naming the offending key, and a nested key such as enabled
// appears under its own name. There is no coercion: 1 is not a boolean and "100" is not a number.
TEST(PatientIntakeInput, WrongTypesAreRefusedByName) {
    const std::pair<Json, std::string> cases[] = {
        {{{"patient", "Rahim"}}, "Invalid argument patient: expected an object"},
        {{{"services", {{"opd", {{"enabled", "yes"}}}}}}, "Invalid argument enabled: expected true or false"},
        {{{"bypassDuplicateWarning", 1}}, "Invalid argument bypassDuplicateWarning: expected true or false"},
        {{{"admissionDiscountAmount", "100"}}, "Invalid argument admissionDiscountAmount: expected a number"},
    };
    for (const auto& [args, message] : cases) {
        try {
            parse_intake_input(args);
            ADD_FAILURE() << args.dump();
        } catch (const ActionError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

// Organisation and user ids in the arguments do not stop parsing, and the patient block is still
// read.
TEST(PatientIntakeInput, OrganisationAndUserAreNeverRead) {
    const IntakeInput in = parse_intake_input(
        {{"organization_id", "b0000000-0000-0000-0000-000000000002"}, {"user_id", "x"}, {"patient", kPatient}});
    EXPECT_EQ(in.patient.full_name, "Md. Rahim Uddin");
}

}  // namespace
}  // namespace vhms::patients
