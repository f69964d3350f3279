/*
 * Checks two read views over the one patient the outpatient fixture sets up: the Patient 360
 * record and the intake dossier. Tests create appointments, prescriptions, vitals and diagnoses
 * through actions or direct inserts. They then read the views under different tokens to see which
 * sections each role gets and how lists are ordered and limited.
 */
#include <algorithm>

#include "integration/outpatient_support.hpp"

namespace vhms::test {
namespace {

// The Patient 360 view and the intake dossier as the registry and the outpatient module
// assemble them together.
class PatientRecordViews : public OutpatientFixture {
protected:
    // Fetches the Patient 360 for the fixture patient as the user behind the given token.
    Json record(const std::string& token) const {
        return call("getPatient360Action", {{"patientId", patient_id}}, token);
    }
    // True when any timeline entry has the given type; the entry's position is not checked.
    static bool has_event(const Json& timeline, const std::string& type) {
        return std::any_of(timeline.begin(), timeline.end(), [&](const Json& e) { return e["type"] == type; });
    }
};

// A doctor's view includes both records and their events, while the desk's view nulls the
// prescriptions section and names it in restrictedSections.
TEST_F(PatientRecordViews, ThePatient360CarriesTheOutpatientSectionsAndTheirTimeline) {
    ASSERT_EQ(call("bookAppointmentAction", {{"patientId", patient_id}, {"doctorId", doctor_id}}, desk)["success"], true);
    const Json rx = call("createPrescriptionAction",
                         {{"patientId", patient_id},
                          {"doctorId", doctor_id},
                          {"diagnosis", "Acute Bronchitis"},
                          {"items", {{{"medicineName", "Tab Napa 500mg"}, {"dosagePattern", "1+1+1"}, {"duration", "5 days"}}}}},
                         doctor);
    ASSERT_EQ(rx["success"], true) << rx;

    const Json by_doctor = record(doctor);
    ASSERT_EQ(by_doctor["success"], true) << by_doctor;
    const Json& d = by_doctor["data"];
    ASSERT_EQ(d["appointments"].size(), 1u);
    EXPECT_EQ(d["appointments"][0]["doctor_name"], "Dr. Nusrat Jahan");
    EXPECT_EQ(d["appointments"][0]["queue_status"], "WAITING");
    ASSERT_EQ(d["prescriptions"].size(), 1u);
    EXPECT_EQ(d["prescriptions"][0]["items"].size(), 1u);
    EXPECT_EQ(d["restrictedSections"], Json::array({"invoices"}));  // a doctor has no billing key
    EXPECT_EQ(d["diagnosticOrders"], Json::array());
    EXPECT_EQ(d["unavailableSections"], Json::array());
    EXPECT_TRUE(has_event(d["timeline"], "TOKEN_ISSUED"));
    EXPECT_TRUE(has_event(d["timeline"], "PRESCRIPTION_ISSUED"));
    EXPECT_TRUE(has_event(d["timeline"], "PATIENT_REGISTERED"));
    EXPECT_EQ(d["timeline"][0]["type"], "PRESCRIPTION_ISSUED");  // newest first, whichever module wrote it

    // The desk may see the patient but not the prescriptions: the section says so instead of
    // looking empty, and its events stay out of the timeline.
    const Json at_desk = record(desk)["data"];
    // A restricted section is null rather than an empty array, unlike diagnosticOrders in the
    // doctor's view.
    EXPECT_EQ(at_desk["prescriptions"], nullptr);
    EXPECT_EQ(at_desk["restrictedSections"], Json::array({"prescriptions", "diagnosticOrders"}));
    EXPECT_EQ(at_desk["appointments"].size(), 1u);
    EXPECT_FALSE(has_event(at_desk["timeline"], "PRESCRIPTION_ISSUED"));
}

TEST_F(PatientRecordViews, TheDossierSummarisesRegistrationTheLatestEncounterAndFiveNewestDiagnoses) {
    auto owner = svc->database().owner();
    const Json visit = call("registerOpdEncounterAction",
                            {{"patientId", patient_id}, {"doctorId", doctor_id}, {"chiefComplaint", "Fever"}}, doctor);
    ASSERT_EQ(visit["success"], true) << visit;
    const std::string visit_id = visit["data"]["visit"]["id"];
    ASSERT_EQ(call("recordVitalsAction", {{"visitId", visit_id}, {"pulseRate", 88}}, doctor)["success"], true);
    // Diagnosis i is recorded i days ago, so Diagnosis 1 is the newest and Diagnosis 6 the oldest.
    for (int i = 1; i <= 6; ++i)
        owner.exec("INSERT INTO patient_diagnoses (organization_id, patient_id, visit_id, diagnosis_name, recorded_at) "
                   "VALUES ($1, $2, $3, $4, now() - make_interval(days => $5))",
                   db::Params(hospital_organization_id(), patient_id, visit_id, "Diagnosis " + std::to_string(i), i));

    const Json r = call("getPatientIntakeDossierAction", {{"patientId", patient_id}}, desk);
    ASSERT_EQ(r["success"], true) << r;
    const Json& d = r["data"];
    EXPECT_EQ(d["patient"]["id"], patient_id);
    EXPECT_EQ(d["registrationDetails"]["patientCode"], "P-2026-0001");
    EXPECT_EQ(d["registrationDetails"]["registrationSerial"], "P-2026-0001");  // no serial: the code stands in
    EXPECT_EQ(d["concession"], nullptr);
    EXPECT_EQ(d["latestOpdEncounter"]["id"], visit_id);
    EXPECT_EQ(d["latestOpdEncounter"]["doctor_name"], "Dr. Nusrat Jahan");
    EXPECT_EQ(d["latestOpdEncounter"]["chief_complaint"], "Fever");
    EXPECT_EQ(d["latestVitals"]["pulse_rate"], 88);
    // Only the five newest come back, newest first, so Diagnosis 6 is dropped.
    ASSERT_EQ(d["recentDiagnoses"].size(), 5u);
    EXPECT_EQ(d["recentDiagnoses"][0]["diagnosis_name"], "Diagnosis 1");
    EXPECT_EQ(d["recentDiagnoses"][4]["diagnosis_name"], "Diagnosis 5");

    const std::string outsider = token_in(kOtherOrg, "receptionist");
    // Another organisation's token, a malformed id and a null id all get the same not-found text.
    for (const Json& id : {Json(patient_id), Json("not-a-uuid"), Json(nullptr)})
        EXPECT_EQ(call("getPatientIntakeDossierAction", {{"patientId", id}}, outsider)["error"],
                  "Patient record not found.")
            << id;
}

}  // namespace
}  // namespace vhms::test
