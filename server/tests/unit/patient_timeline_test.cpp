/*
 * Tests build_patient_timeline, which turns the JSON arrays of a ClinicalRecord into one list of
 * events. Each event has a type, a title, a description and a performer. record() gives a base
 * record, and each test adds visits or vitals to it, then checks the event types in order and the
 * text chosen for some events. The events are sorted newest first by the instant of their
 * timestamp, offset included. Diagnoses and notes in the record only show up once it has visits.
 */
#include <gtest/gtest.h>

#include "modules/patients/patient_timeline.hpp"

namespace vhms::patients {
namespace {

// The base record has a patient, one diagnosis, one note and one document, and no visits. The
// note's author_name and the document's file_type are null, so the tests can check the text used
// when those fields are null.
ClinicalRecord record() {
    ClinicalRecord r;
    r.patient = {{"id", "p1"}, {"patient_code", "P-2026-0001"}, {"full_name", "Rahim"},
                 {"created_at", "2026-01-01T08:00:00+00:00"}};
    r.diagnoses = Json::array({{{"id", "d1"}, {"diagnosis_name", "Dengue"}, {"diagnosis_type", "PROVISIONAL"},
                                {"icd_code", "A90"}, {"recorded_at", "2026-01-02T09:00:00+00:00"}}});
    r.notes = Json::array({{{"id", "n1"}, {"note_type", "PROGRESS"}, {"note_content", "Stable"},
                            {"author_name", nullptr}, {"created_at", "2026-01-02T10:00:00+00:00"}}});
    r.documents = Json::array({{{"id", "f1"}, {"file_name", "xray.png"}, {"file_type", nullptr},
                                {"created_at", "2026-01-03T10:00:00+00:00"}}});
    return r;
}

// Collects each event's type in timeline order, so a whole ordering can be checked with one
// comparison.
std::vector<std::string> types(const Json& timeline) {
    std::vector<std::string> out;
    for (const auto& e : timeline) out.push_back(e["type"]);
    return out;
}

// The record holds a diagnosis and a note, yet neither appears here: only the document (Jan 3) and
// the registration (Jan 1) remain, newest first.
TEST(PatientTimeline, WithoutVisitsOnlyRegistrationAndDocumentsAppear) {
    const Json t = build_patient_timeline(record());
    EXPECT_EQ(types(t), (std::vector<std::string>{"DOCUMENT_UPLOADED", "PATIENT_REGISTERED"}));
    // The description is built from patient_code and full_name.
    EXPECT_EQ(t[1]["description"], "Patient ID P-2026-0001 generated for Rahim.");
    EXPECT_EQ(t[0]["title"], "Medical Document Vaulted: xray.png");
    // A null file_type gives the description "Medical File".
    EXPECT_EQ(t[0]["description"], "Medical File");
}

TEST(PatientTimeline, WithVisitsEveryKindAppearsNewestFirst) {
    ClinicalRecord r = record();
    r.visits = Json::array({
        {{"id", "v1"}, {"visit_type", "OPD"}, {"visit_number", "OPD-260101-0001"}, {"chief_complaint", nullptr},
         {"status", "DISCHARGED"}, {"admitted_at", "2026-01-01T09:00:00+00:00"},
         {"discharged_at", "2026-01-04T09:00:00+00:00"}},
        {{"id", "v2"}, {"visit_type", "EMERGENCY"}, {"visit_number", nullptr}, {"triage_priority", nullptr},
         {"chief_complaint", "Chest pain"}, {"admitted_at", "2025-12-31T09:00:00+00:00"}},
        {{"id", "v3"}, {"visit_type", "SURGERY"}, {"visit_number", "SURG-1"},
         {"admitted_at", "2025-12-30T09:00:00+00:00"}},
    });
    // 09:30+06:00 is 03:30Z, which is earlier than the registration at 08:00Z. The vital therefore
    // sorts after the registration even though its local clock reads later.
    r.vitals = Json::array({{{"id", "s1"}, {"systolic_bp", 120}, {"diastolic_bp", 80}, {"pulse_rate", 72},
                             {"spo2_pct", 98}, {"temperature_c", 37.5}, {"recorded_at", "2026-01-01T09:30:00+06:00"}}});
    r.transfers = Json::array({{{"id", "t1"}, {"reason", "Step down"}, {"transfer_time", "2026-01-03T12:00:00Z"}}});
    const Json t = build_patient_timeline(r);
    // The discharge on Jan 4 comes first and the emergency visit on Dec 31 comes last. The SURGERY
    // visit v3 adds no entry to this list.
    EXPECT_EQ(types(t), (std::vector<std::string>{"DISCHARGED", "PATIENT_TRANSFERRED", "DOCUMENT_UPLOADED",
                                                  "NOTE_CREATED", "DIAGNOSIS_RECORDED", "OPD_REGISTERED",
                                                  "PATIENT_REGISTERED", "VITAL_RECORDED", "EMERGENCY_REGISTERED"}));
    // Returns the first event of the given type, or an empty Json if there is none.
    const auto find = [&](const std::string& type) {
        for (const auto& e : t)
            if (e["type"] == type) return e;
        return Json();
    };
    EXPECT_EQ(find("OPD_REGISTERED")["title"], "OPD Consultation (OPD-260101-0001)");
    EXPECT_EQ(find("OPD_REGISTERED")["description"], "Outpatient general consultation initiated.");
    // Visit v2 has a null triage_priority, yet the title shows RED.
    EXPECT_EQ(find("EMERGENCY_REGISTERED")["title"], "Emergency Department Arrival [Triage: RED]");
    // The discharge event comes from v1's discharged_at, and its title names the visit_type.
    EXPECT_EQ(find("DISCHARGED")["title"], "Discharged from OPD");
    EXPECT_EQ(find("DISCHARGED")["description"], "Encounter formally closed. Status: DISCHARGED.");
    EXPECT_EQ(find("VITAL_RECORDED")["description"], "BP: 120/80 mmHg • Pulse: 72 bpm • SpO2: 98% • Temp: 37.5°C");
    EXPECT_EQ(find("DIAGNOSIS_RECORDED")["description"], "Type: PROVISIONAL (ICD: A90)");
    // A null author_name gives this generic performer.
    EXPECT_EQ(find("NOTE_CREATED")["performer"], "Physician / Nurse");
    EXPECT_EQ(find("PATIENT_TRANSFERRED")["description"], "Step down");
}

TEST(PatientTimeline, VitalsWithoutReadingsSayTheyWereCaptured) {
    ClinicalRecord r = record();
    r.visits = Json::array({{{"id", "v1"}, {"visit_type", "IPD"}, {"admitted_at", "2026-01-01T09:00:00Z"}}});
    // There is a systolic reading but no diastolic reading, and the weight is not among the values
    // printed. So the description falls back to a plain sentence instead of the reading line.
    r.vitals = Json::array({{{"id", "s1"}, {"systolic_bp", 120}, {"weight_kg", 60}, {"recorded_at", "2026-01-05T00:00:00Z"}}});
    const Json t = build_patient_timeline(r);
    EXPECT_EQ(t[0]["description"], "Clinical vitals captured.");
    // The registration at 08:00Z is older than the IPD visit at 09:00Z, so it is the last event.
    EXPECT_EQ(t.back()["title"], "Patient Registered into System");
}

}  // namespace
}  // namespace vhms::patients
