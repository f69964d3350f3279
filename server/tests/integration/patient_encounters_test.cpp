/*
 * Integration tests for outpatient encounters, vital signs, clinical notes and the patient 360
 * view. SetUp registers one patient, opens one OPD visit for it with the default caller and keeps
 * doctor and nurse tokens; every test works on that visit, so a visit opened in a test is the
 * second of the day. Calls pass a role token, desk for the front desk, a kOtherOrg token to check
 * that rows of another organisation are not found, or "-", which the expectations show gives an
 * unauthorized session. Database counts through owner_count check that refused calls write
 * nothing.
 */
#include <regex>

#include "integration/patients_support.hpp"

namespace vhms::test {
namespace {

// Fixture holding one patient and one active OPD visit shared by every test.
class PatientEncounters : public PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        if (IsSkipped()) return;
        doctor_token = svc->staff_token("doctor");
        nurse_token = svc->staff_token("nurse");
        patient = register_patient({{"fullName", "Nusrat Jahan"}, {"phone", "01911000002"}});
        patient_id = patient["id"];
        // Opened with the default caller, whose tokens also open the second visit in the first
        // test.
        const Json v = call("registerOpdEncounterAction", {{"patientId", patient_id}});
        EXPECT_EQ(v["success"], true) << v;
        // value falls back to an empty string when the reply has no visit id, so a failed
        // registration shows up as later visit-not-found errors rather than a throw here.
        visit_id = v["data"]["visit"].value("id", "");
    }

    // Tokens of the staff roles whose permissions differ: doctors and nurses may chart vitals,
    // only doctors are shown writing notes.
    std::string doctor_token, nurse_token, patient_id, visit_id;
    Json patient;
};

TEST_F(PatientEncounters, OpdEncountersAreNumberedPerDhakaDayAndChecked) {
    const std::string doctor = add_doctor("Dr. Own", 500);
    const Json r = call("registerOpdEncounterAction", {{"patientId", patient_id}, {"doctorId", doctor},
                                                      {"chiefComplaint", "Cough"}, {"priority", "URGENT"}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& v = r["data"]["visit"];
    // Only the six-digit middle part and the suffix are checked; 0002 follows the SetUp visit,
    // which took 0001.
    EXPECT_TRUE(std::regex_match(v["visit_number"].get<std::string>(), std::regex(R"(OPD-\d{6}-0002)"))) << v;
    EXPECT_EQ(v["visit_type"], "OPD");
    EXPECT_EQ(v["status"], "ACTIVE");
    EXPECT_EQ(v["priority"], "URGENT");
    // A plain OPD registration is not tied to a care episode.
    EXPECT_TRUE(v["episode_id"].is_null());
    // Two appointment audit rows: one for the SetUp visit and one for this visit.
    EXPECT_EQ(owner_count("SELECT count(*) FROM audit_logs WHERE module = 'APPOINTMENT' AND entity_type = 'visit'"), 2);

    // Receptionist and doctor of the other organisation, used to show their rows are not visible
    // here.
    const std::string foreign = token_in(kOtherOrg, "receptionist");
    const std::string foreign_doctor = add_doctor("Dr. Elsewhere", 500, kOtherOrg);
    struct Case {
        Json args;
        std::string token;
        std::string error;
    } cases[] = {
        {{{"patientId", patient_id}}, foreign, "Patient not found in your organization."},
        {{{"patientId", "nope"}}, desk, "Patient not found in your organization."},
        {{{"patientId", patient_id}, {"doctorId", foreign_doctor}}, desk, "Selected doctor is inactive or unavailable."},
        {{{"patientId", patient_id}, {"departmentId", "builtin-dept-1"}}, desk,
         "Selected department is inactive or unavailable."},
        {{{"patientId", patient_id}, {"priority", "LATER"}}, desk, "Invalid priority: expected NORMAL, URGENT or CRITICAL."},
        {{{"patientId", patient_id}}, nurse_token, "403 Forbidden: Missing required permission [opd.view]"},
        {{{"patientId", patient_id}}, "-", "Unauthorized session."},
    };
    // Each refusal is checked by its error text only; the other organisation's doctor is refused
    // as unavailable, not as not found, and the nurse lacks opd.view.
    for (const auto& c : cases) EXPECT_EQ(call("registerOpdEncounterAction", c.args, c.token)["error"], c.error) << c.args;
}

TEST_F(PatientEncounters, VitalsAreCheckedAtTheRangeEdges) {
    const std::string systolic = "Systolic BP out of valid physiological range (40-300 mmHg).";
    const std::string temperature = "Temperature out of valid range (30-45 °C).";
    // Boundaries are inclusive: 40 and 300 mmHg, 30 and 45 °C are accepted, one step outside is
    // refused.
    struct Case {
        Json readings;
        std::string error;  // empty: recorded
    } cases[] = {
        {{{"systolicBp", 40}, {"diastolicBp", 30}}, ""},
        {{{"systolicBp", 300}}, ""},
        {{{"systolicBp", 39}}, systolic},
        {{{"systolicBp", 301}}, systolic},
        {{{"temperatureC", 30}}, ""},
        {{{"temperatureC", 45}}, ""},
        {{{"temperatureC", 29.9}}, temperature},
        {{{"temperatureC", 45.1}}, temperature},
        {{{"systolicBp", 500}, {"temperatureC", 50}}, systolic},
        {{{"spo2Pct", 101}}, "SpO2 out of valid range (50-100 %)."},
        {{{"pulseRate", 72.5}}, "Invalid argument pulseRate: expected a whole number"},
        {Json::object(), "At least one vital sign is required."},
    };
    // Counts accepted readings, each of which must write exactly one vital_signs row.
    int recorded = 0;
    for (const auto& c : cases) {
        Json args = c.readings;
        args["visitId"] = visit_id;
        const Json r = call("recordVitalsAction", args, nurse_token);
        if (c.error.empty()) {
            EXPECT_EQ(r["success"], true) << c.readings << r;
            ++recorded;
        } else {
            // The whole reply is compared, so a refusal carries only success and error; the 500
            // and 50 case shows the systolic error is reported when both readings are out of
            // range.
            EXPECT_EQ(r, Json({{"success", false}, {"error", c.error}})) << c.readings;
        }
    }
    // Refused readings write nothing, and every stored reading belongs to the SetUp patient and
    // names who recorded it.
    EXPECT_EQ(owner_count("SELECT count(*) FROM vital_signs"), recorded);
    EXPECT_EQ(owner_count("SELECT count(*) FROM vital_signs WHERE patient_id = $1::uuid AND recorded_by IS NOT NULL",
                          db::Params(patient_id)),
              recorded);
}

TEST_F(PatientEncounters, VitalsNeedAWritingRoleAndAVisitOfTheOrganisation) {
    const Json reading = {{"visitId", visit_id}, {"pulseRate", 80}};
    // The front desk may view patients, and that alone does not let it chart vitals.
    EXPECT_EQ(call("recordVitalsAction", reading, desk)["error"], "403 Forbidden: Insufficient permissions to record vitals.");
    EXPECT_EQ(call("recordVitalsAction", reading, "-")["error"], "Unauthorized session.");
    // Doctors may chart vitals as well as nurses.
    const Json by_doctor = call("recordVitalsAction", reading, doctor_token);
    ASSERT_EQ(by_doctor["success"], true) << by_doctor;
    // The stored reading is returned under snake_case names.
    EXPECT_EQ(by_doctor["data"]["vitals"]["pulse_rate"], 80);

    const std::string foreign = token_in(kOtherOrg, "nurse");
    // A nurse of another organisation gets the same message as a malformed visit id.
    EXPECT_EQ(call("recordVitalsAction", reading, foreign)["error"], "Visit not found in your organization.");
    EXPECT_EQ(call("recordVitalsAction", {{"visitId", "x"}, {"pulseRate", 80}}, nurse_token)["error"],
              "Visit not found in your organization.");
    // Only the doctor's reading was written, so refused calls left no audit row.
    EXPECT_EQ(owner_count("SELECT count(*) FROM audit_logs WHERE entity_type = 'vital_signs'"), 1);
}

TEST_F(PatientEncounters, NotesAndVitalsReachThePatient360Timeline) {
    ASSERT_EQ(call("recordVitalsAction", {{"visitId", visit_id}, {"systolicBp", 120}, {"diastolicBp", 80},
                                          {"temperatureC", 37.5}},
                   nurse_token)["success"],
              true);
    const Json note = call("createClinicalNoteAction", {{"patientId", patient_id}, {"visitId", visit_id},
                                                       {"noteType", "progress"}, {"noteContent", "Afebrile, stable."}},
                           doctor_token);
    ASSERT_EQ(note["success"], true) << note;
    EXPECT_TRUE(note["data"]["note"]["author_name"].get<std::string>().starts_with("doctor"));
    // The lower-case noteType is stored upper-cased.
    EXPECT_EQ(note["data"]["note"]["note_type"], "PROGRESS");

    // Each refusal must write nothing; the notes count of one below relies on it.
    struct Case {
        Json args;
        std::string token;
        std::string error;
    } refusals[] = {
        {{{"patientId", patient_id}, {"noteContent", " x "}}, doctor_token, "Clinical note content cannot be empty."},
        {{{"patientId", patient_id}, {"noteContent", "Seen"}}, desk,
         "403 Forbidden: Clinical note authoring permission required."},
        {{{"patientId", "nope"}, {"noteContent", "Seen"}}, doctor_token, "Patient not found in your organization."},
        {{{"patientId", patient_id}, {"visitId", "nope"}, {"noteContent", "Seen"}}, doctor_token,
         "Visit not found in your organization."},
    };
    // Refusals cover blank content, a front-desk author, an unknown patient and an unknown visit,
    // each with its own message.
    for (const auto& c : refusals) EXPECT_EQ(call("createClinicalNoteAction", c.args, c.token)["error"], c.error) << c.args;

    const Json r = call("getPatient360Action", {{"patientId", patient_id}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& d = r["data"];
    // Only the SetUp visit, the one reading and the one accepted note.
    EXPECT_EQ(d["visits"].size(), 1u);
    EXPECT_EQ(d["vitals"].size(), 1u);
    EXPECT_EQ(d["notes"].size(), 1u);
    EXPECT_EQ(d["allergies"], Json::array());
    std::vector<std::string> types;
    for (const auto& e : d["timeline"]) types.push_back(e["type"]);
    // Timeline entries run newest first: the note, the vitals, the SetUp OPD visit, then the
    // registration.
    EXPECT_EQ(types, (std::vector<std::string>{"NOTE_CREATED", "VITAL_RECORDED", "OPD_REGISTERED", "PATIENT_REGISTERED"}));
    // The vitals entry is described from the readings recorded, here 120/80 and 37.5.
    EXPECT_EQ(d["timeline"][1]["description"], "BP: 120/80 mmHg • Temp: 37.5°C");
    EXPECT_EQ(call("getPatient360Action", {{"patientId", patient_id}}, "-")["error"], "Unauthorized session.");
}

}  // namespace
}  // namespace vhms::test
