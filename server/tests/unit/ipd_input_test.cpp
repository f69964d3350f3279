/*
 * Tests discharge input parsing and patient code cleaning. Each refusal case starts from a valid
 * discharge and overwrites the named keys with Json::update. Every case therefore carries a single
 * fault and must produce exactly the desk's message.
 */
#include <gtest/gtest.h>

#include "core/action_error.hpp"
#include "modules/ipd/ipd_input.hpp"

namespace vhms::ipd {
namespace {

Json valid() {
    return {{"visitId", "8c1f0f55-2f3c-4e53-9d4f-1b8f2c7a9e10"},
            {"finalDiagnosis", "Dengue fever"},
            {"consultantName", "Dr. Ayesha Siddiqua"},
            {"bmdcRegNumber", "A-45210"}};
}

// update replaces keys, so a change of null sets that field to null rather than removing it.
std::string refusal(const Json& changes) {
    Json a = valid();
    a.update(changes);
    try {
        parse_discharge_input(a);
    } catch (const ActionError& e) {
        return e.what();
    }
    return "";
}

// Text fields are trimmed before they are judged, so " D " fails the diagnosis check and "  "
// fails the BMDC number. Enumerated fields match uppercase only, so "stable" is refused. Weights
// of 0, -1 and 10.01, and the three-decimal text "3.125", are all refused. Dates and times must
// exist on the calendar and clock, and an empty visit id reads as a visit not found.
TEST(IpdDischargeInput, RefusesEachFaultWithTheDesksText) {
    const std::pair<Json, std::string> cases[] = {
        {{{"finalDiagnosis", " D "}}, "Final diagnosis is mandatory for patient discharge."},
        {{{"consultantName", nullptr}}, "Consultant doctor name or selection is mandatory on discharge certificate."},
        {{{"bmdcRegNumber", "  "}}, "Doctor BMDC registration number is mandatory on discharge certificate."},
        {{{"dischargeType", "ESCAPED"}}, "Discharge type must be NORMAL, DOR, LAMA, REFERRED or DECEASED."},
        {{{"conditionAtDischarge", "stable"}}, "Condition at discharge must be STABLE, IMPROVED, CRITICAL or EXPIRED."},
        {{{"babySex", "OTHER"}}, "Baby sex must be MALE or FEMALE."},
        {{{"babyWeightKg", 10.01}}, "Birth weight must be between 0 and 10 kg, with at most two decimals."},
        {{{"babyWeightKg", "3.125"}}, "Birth weight must be between 0 and 10 kg, with at most two decimals."},
        {{{"babyWeightKg", 0}}, "Birth weight must be between 0 and 10 kg, with at most two decimals."},
        {{{"babyWeightKg", -1}}, "Birth weight must be between 0 and 10 kg, with at most two decimals."},
        {{{"followupDate", "2026-02-30"}}, "Follow-up date must be a date (YYYY-MM-DD)."},
        {{{"operationTime", "25:00"}}, "Operation time must be a time of day (HH:MM)."},
        {{{"medicationsSchedule", Json::array({{{"name", " "}}})}}, "Medicine row 1 needs a medicine name."},
        {{{"medicationsSchedule", "Tab. Napa"}}, "Take-home medicines must be a list of medicine rows."},
        {{{"hospitalCourse", std::string(8001, 'x')}}, "Hospital course is too long (at most 8000 characters)."},
        {{{"visitId", ""}}, "Active visit not found in your organization."},
    };
    for (const auto& [changes, text] : cases) EXPECT_EQ(refusal(changes), text) << changes;
}

// A consultant id is enough without a name or registration number. The discharge type defaults to
// NORMAL. Presenting features are split on line breaks, CRLF included, trimmed, and empty lines
// are dropped. The two assistant surgeons are joined with ", ", the weight is kept as text, and an
// empty baby sex reads as absent.
TEST(IpdDischargeInput, AConsultantIdStandsAloneAndTheFormsValuesAreKept) {
    Json a = {{"visitId", "8c1f0f55-2f3c-4e53-9d4f-1b8f2c7a9e10"},
              {"finalDiagnosis", "  Acute appendicitis "},
              {"consultantDoctorId", "0b7e1b7e-1111-4c2a-9a55-0f9d6e0c1a01"},
              {"presentingFeatures", "Pain abdomen\r\n\n  Fever  \nVomiting"},
              {"assistantSurgeon1", "Dr. Rafiq"},
              {"assistantSurgeon2", "Dr. Sumi"},
              {"babyWeightKg", 3.25},
              {"babySex", ""},
              {"medicationsSchedule",
               Json::array({{{"name", "Tab. Cefuroxime (500mg)"}, {"formulation", "Tab."}, {"dosage", "1+0+1"}}})}};
    const DischargeInput in = parse_discharge_input(a);
    EXPECT_EQ(in.final_diagnosis, "Acute appendicitis");
    EXPECT_EQ(in.discharge_type, "NORMAL");
    EXPECT_EQ(in.presenting_features, (std::vector<std::string>{"Pain abdomen", "Fever", "Vomiting"}));
    EXPECT_EQ(in.assistant_surgeons, "Dr. Rafiq, Dr. Sumi");
    EXPECT_EQ(in.baby_weight_kg, "3.25");
    EXPECT_FALSE(in.baby_sex);
    // Medicine fields that are not given, such as timing, come out as Json null.
    EXPECT_EQ(medications_json(in.medications)[0]["dosage"], "1+0+1");
    EXPECT_EQ(medications_json(in.medications)[0]["timing"], nullptr);

    // Presenting features may also arrive as an array, which is trimmed and stripped of blanks in
    // the same way.
    a["presentingFeatures"] = Json::array({" Cough ", ""});
    EXPECT_EQ(parse_discharge_input(a).presenting_features, std::vector<std::string>{"Cough"});
}

// Only letters, digits, underscore and hyphen survive. Spaces, dots, slashes, quotes and Bengali
// letters or digits are dropped rather than replaced.
TEST(IpdPatientCode, KeepsOnlyLettersDigitsUnderscoreAndHyphen) {
    EXPECT_EQ(cleaned_patient_code(" P-202609 00001. "), "P-20260900001");
    EXPECT_EQ(cleaned_patient_code("p_12/ক৩"), "p_12");
    EXPECT_EQ(cleaned_patient_code("';--"), "--");
}

}  // namespace
}  // namespace vhms::ipd
