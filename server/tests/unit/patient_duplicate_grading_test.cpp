/*
 * Checks DuplicateGrader. It takes candidate patients found by identity number or by phone, labels
 * each with a match signal, and reduces them to a confidence grade, a list of reasons and the
 * matched patients. A grader is built from a DuplicateInput and fed through add_identity_match and
 * add_phone_match. The tests then read result() as JSON and through confidence and
 * blocks_registration. duplicate_keys is checked on its own for the normalised lookup keys.
 */
#include <gtest/gtest.h>

#include "modules/patients/duplicate_grading.hpp"

namespace vhms::patients {
namespace {

// Gives a stored patient with code "P-" plus id, gender MALE and an optional birth date.
PatientMatch patient(const std::string& id, const std::string& name, const std::string& phone,
                     std::optional<std::string> dob = {}) {
    return {id, "P-" + id, name, phone, "MALE", std::move(dob)};
}

// Every input carries the same phone as the stored patients, so each add_phone_match is a real
// phone match. An empty dob means no birth date was typed.
DuplicateInput input(const std::string& name, const std::string& dob = "") {
    DuplicateInput in;
    in.full_name = name;
    in.phone = "01712345678";
    in.dob = dob;
    return in;
}

// A birth date that matches outranks the name and gives MEDIUM, even for an identical name.
// Without one, a similar name gives HIGH and a dissimilar one LOW. Birth dates count only when
// both sides have one and they agree. Every grade except LOW blocks registration.
TEST(PatientDuplicateGrading, PhoneMatchesAreGradedByBirthDateThenName) {
    struct Case {
        const char* label;
        std::string input_name, input_dob, stored_name;
        std::optional<std::string> stored_dob;
        std::string signal, confidence, reason;
    } cases[] = {
        {"same birth date wins over an identical name", "Md. Rahim Uddin", "1985-03-12", "MD RAHIM UDDIN", "1985-03-12",
         "MEDIUM: Same Phone + Same Date of Birth", "MEDIUM",
         "Same phone number (01712345678) and exact Date of Birth (1985-03-12)"},
        {"similar name, different birth date", "Md. Rahim Uddin", "1990-01-01", "MD RAHIM UDDIN", "1985-03-12",
         "HIGH: Same Phone + High Name Similarity", "HIGH",
         "Same phone (01712345678) with matching patient name (MD RAHIM UDDIN)"},
        {"similar name, birth date missing", "Md. Rahim Uddin", "", "MD RAHIM UDDIN", std::nullopt,
         "HIGH: Same Phone + High Name Similarity", "HIGH",
         "Same phone (01712345678) with matching patient name (MD RAHIM UDDIN)"},
        {"dissimilar name", "Karim", "", "Rahim", std::nullopt, "LOW: Phone Match", "LOW",
         "Shared mobile number: 01712345678 (family or guardian sharing)"},
        {"stored birth date only", "Karim", "", "Rahim", "1985-03-12", "LOW: Phone Match", "LOW",
         "Shared mobile number: 01712345678 (family or guardian sharing)"},
    };
    for (const auto& c : cases) {
        DuplicateGrader g(input(c.input_name, c.input_dob));
        g.add_phone_match(patient("1", c.stored_name, "01712345678", c.stored_dob));
        const Json r = g.result().to_json();
        EXPECT_EQ(r["matchedPatients"][0]["matchSignal"], c.signal) << c.label;
        EXPECT_EQ(r["confidence"], c.confidence) << c.label;
        EXPECT_EQ(r["reasons"], Json::array({c.reason})) << c.label;
        EXPECT_EQ(g.result().blocks_registration(), c.confidence != "LOW") << c.label;
    }
}

// Patient 1 arrives twice by identity and once by phone. It is listed once and keeps "HIGH: Exact
// NID", and its identity reason appears once. Its phone reason, the shared-mobile text because
// Rahim and Karim differ, is still added. Patient 2's name is similar to Karim, so it gets the
// HIGH name signal. Patients and reasons stay in first-seen order.
TEST(PatientDuplicateGrading, AnIdentityMatchKeepsItsSignalAndEveryReasonIsKeptOnce) {
    DuplicateGrader g(input("Karim"));
    const auto p = patient("1", "Rahim", "01712345678");
    g.add_identity_match(p, "1990123456");
    g.add_identity_match(p, "1990123456");  // found again by the patient-row read
    g.add_phone_match(p);
    g.add_phone_match(patient("2", "Karim Mia", "01712345678"));
    const Json r = g.result().to_json();
    ASSERT_EQ(r["matchedPatients"].size(), 2u);
    EXPECT_EQ(r["matchedPatients"][0]["id"], "1");
    EXPECT_EQ(r["matchedPatients"][0]["matchSignal"], "HIGH: Exact NID");
    EXPECT_EQ(r["matchedPatients"][1]["matchSignal"], "HIGH: Same Phone + High Name Similarity");
    EXPECT_EQ(r["reasons"], Json::array({"Exact National ID (NID) match: 1990123456",
                                         "Shared mobile number: 01712345678 (family or guardian sharing)",
                                         "Same phone (01712345678) with matching patient name (Karim Mia)"}));
    EXPECT_EQ(r["confidence"], "HIGH");
    EXPECT_EQ(r["hasDuplicate"], true);
}

// Confidence is the strongest signal so far, rising from LOW to MEDIUM to HIGH as stronger matches
// arrive. Patient 3 has another phone, yet its identity match alone gives HIGH.
TEST(PatientDuplicateGrading, GradeIsTheStrongestSignal) {
    DuplicateGrader g(input("Karim", "1985-03-12"));
    g.add_phone_match(patient("1", "Rahim", "01712345678"));
    EXPECT_EQ(g.result().confidence(), "LOW");
    g.add_phone_match(patient("2", "Rahim", "01712345678", "1985-03-12"));
    EXPECT_EQ(g.result().confidence(), "MEDIUM");
    g.add_identity_match(patient("3", "Someone", "01999999999"), "1990123456");
    EXPECT_EQ(g.result().confidence(), "HIGH");
}

// Matches for exclude_patient_id are dropped by both add methods, which leaves the empty result:
// no duplicate, confidence NONE and empty arrays.
TEST(PatientDuplicateGrading, TheExcludedPatientIsNeverReported) {
    DuplicateInput in = input("Rahim");
    in.exclude_patient_id = "1";
    DuplicateGrader g(in);
    g.add_identity_match(patient("1", "Rahim", "01712345678"), "1990123456");
    g.add_phone_match(patient("1", "Rahim", "01712345678"));
    const Json r = g.result().to_json();
    EXPECT_EQ(r, Json({{"hasDuplicate", false}, {"confidence", "NONE"}, {"reasons", Json::array()},
                       {"matchedPatients", Json::array()}}));
}

// Phones reduce to the 11-digit local form without the +880 or 880 prefix, spaces or dashes.
// typed_phone keeps the text as entered. The NID keeps only its digits, and an absent emergency
// phone stays empty.
TEST(PatientDuplicateGrading, KeysAreTheComparableForms) {
    DuplicateInput in;
    in.phone = "+880 1712-345678";
    in.emergency_phone = " 8801812345678 ";
    in.nid = " 1990 1234-56 ";
    const DuplicateKeys k = duplicate_keys(in);
    EXPECT_EQ(k.normalized_phone, "01712345678");
    EXPECT_EQ(k.typed_phone, "+880 1712-345678");
    EXPECT_EQ(k.emergency_phone, "01812345678");
    EXPECT_EQ(k.nid, "1990123456");
    EXPECT_EQ(duplicate_keys(DuplicateInput{}).emergency_phone, "");
}

}  // namespace
}  // namespace vhms::patients
