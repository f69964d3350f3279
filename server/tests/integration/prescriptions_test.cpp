/*
 * Integration tests for creating and listing prescriptions through createPrescriptionAction and
 * getPrescriptionsAction. They run on OutpatientFixture, which supplies the patient, doctor, staff
 * tokens and the count helper. args builds a valid request with two medicines, the second filling
 * every optional field, and lets a test override top-level keys. create and list send requests
 * with the doctor's token. The tests cover stored header and item rows, the day's RX number
 * series, the audit row, refusals that write nothing, rollback when the database refuses an item,
 * request-id replay under concurrent copies, and organisation scoping of reads.
 */
#include <thread>
#include <vector>

#include "core/dhaka_time.hpp"
#include "integration/outpatient_support.hpp"

namespace vhms::test {
namespace {

class Prescriptions : public OutpatientFixture {
protected:
    // Json::update replaces whole top-level keys. Overriding "items" therefore swaps the entire
    // medicine list, and a null override sends null for that field. The padded diagnosis tests
    // trimming; the newline in the complaints tests that inner text is kept.
    Json args(const Json& overrides = Json::object()) const {
        Json a = {{"patientId", patient_id},
                  {"doctorId", doctor_id},
                  {"diagnosis", "  Acute Bronchitis "},
                  {"chiefComplaints", "Cough with fever\nfor 4 days"},
                  {"items",
                   {{{"medicineName", "Tab Napa 500mg"}, {"dosagePattern", "1+1+1"}, {"duration", "5 days"}},
                    {{"medicineName", "Cap Amoxil 500mg"},
                     {"genericName", "Amoxicillin"},
                     {"dosagePattern", "1+0+1"},
                     {"duration", "7 days"},
                     {"mealInstruction", "Before meal"},
                     {"specialNotes", "Complete the course"}}}}};
        // update merges overrides over the defaults; keys absent from the defaults are added.
        a.update(overrides);
        return a;
    }

    Json create(const Json& overrides = Json::object()) const {
        return call("createPrescriptionAction", args(overrides), doctor);
    }

    Json list(const Json& options = Json::object()) const {
        return call("getPrescriptionsAction", options, doctor);
    }

    // The header and item counts are summed so that one zero check covers both tables.
    long stored() { return count("SELECT count(*) FROM prescriptions") + count("SELECT count(*) FROM prescription_items"); }
};

// This keeps characters 2–3, 5–6 and 8–9 of YYYY-MM-DD, giving YYMMDD, the date part of the RX
// numbers checked below.
std::string today_compact() {
    const std::string d = dhaka_date_string();  // YYYY-MM-DD
    // Example: for any YYYY-MM-DD input the result is the two-digit year, month and day joined
    // with no separators.
    return d.substr(2, 2) + d.substr(5, 2) + d.substr(8, 2);
}

TEST_F(Prescriptions, StoresHeaderAndMedicinesInEnteredOrderWithTheirDefaults) {
    // A null visitId is accepted as "no visit" rather than refused.
    const Json r = create({{"visitId", nullptr}, {"generalAdvice", "Drink plenty of fluids"}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& p = r["data"]["prescription"];
    // The first prescription of the day takes sequence 0001 on today's Dhaka date.
    EXPECT_EQ(p["prescription_number"], "RX-" + today_compact() + "-0001");
    EXPECT_EQ(p["diagnosis"], "Acute Bronchitis");
    EXPECT_EQ(p["chief_complaints"], "Cough with fever\nfor 4 days");
    EXPECT_EQ(p["clinical_findings"], nullptr);
    EXPECT_EQ(p["followup_date"], nullptr);
    ASSERT_EQ(p["items"].size(), 2u);
    EXPECT_EQ(p["items"][0]["medicine_name"], "Tab Napa 500mg");
    // The first medicine sent no mealInstruction and gets the "After meal" default. Its absent
    // genericName is stored as null.
    EXPECT_EQ(p["items"][0]["meal_instruction"], "After meal");
    EXPECT_EQ(p["items"][0]["generic_name"], nullptr);
    // display_order is 1-based and follows the order the medicines were sent in.
    EXPECT_EQ(p["items"][0]["display_order"], 1);
    EXPECT_EQ(p["items"][1]["generic_name"], "Amoxicillin");
    EXPECT_EQ(p["items"][1]["meal_instruction"], "Before meal");
    EXPECT_EQ(p["items"][1]["special_notes"], "Complete the course");
    EXPECT_EQ(p["items"][1]["display_order"], 2);
    EXPECT_EQ(p["patient"]["patient_code"], "P-2026-0001");
    EXPECT_EQ(p["patient"]["gender"], "MALE");
    EXPECT_EQ(p["doctor"]["bmdc_reg_number"], "A-12345");
    EXPECT_EQ(p["doctor"]["designation"], "Consultant");

    // The audit row is read through the owner connection and picked by the new prescription's id.
    const auto audit = svc->database().owner().exec(
        "SELECT module, action, new_values::text FROM audit_logs WHERE entity_type = 'prescription' AND entity_id = $1",
        db::Params(p["id"].get<std::string>()));
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].str(0), "PATIENT");
    EXPECT_EQ(audit[0].str(1), "CREATE");
    // new_values holds the trimmed diagnosis, the two ids and an item count, not the medicines
    // themselves.
    EXPECT_EQ(Json::parse(audit[0].str(2)),
              (Json{{"diagnosis", "Acute Bronchitis"}, {"patientId", patient_id}, {"doctorId", doctor_id}, {"itemCount", 2}}));

    // The next one of the day takes the next number and is listed first.
    const Json second = create({{"items", Json::array()}, {"followupDate", dhaka_date_string()}});
    // A second prescription with no medicines and a follow-up of today is still accepted.
    ASSERT_EQ(second["success"], true) << second;
    EXPECT_EQ(second["data"]["prescription"]["prescription_number"], "RX-" + today_compact() + "-0002");
    // An empty medicine list is stored and returned as an empty array.
    EXPECT_EQ(second["data"]["prescription"]["items"], Json::array());
    const Json listed = list();
    ASSERT_EQ(listed["data"]["prescriptions"].size(), 2u);
    // The listing puts the newest first, so the second prescription comes before the first.
    EXPECT_EQ(listed["data"]["prescriptions"][0]["id"], second["data"]["prescription"]["id"]);
    // The list returns the same item objects that the create answer carried.
    EXPECT_EQ(listed["data"]["prescriptions"][1]["items"], p["items"]);
}

TEST_F(Prescriptions, RefusalsWriteNothingAndConsumeNoNumber) {
    // The foreign patient and doctor belong to kOtherOrg. The visit belongs to a different patient
    // of this hospital, so each is refused by a different check.
    const std::string foreign_patient = add_patient(kOtherOrg, "Someone Else", "X-1");
    const std::string foreign_doctor = add_doctor(kOtherOrg, "Dr. Elsewhere");
    const std::string other_patient = add_patient(hospital_organization_id(), "Karim Mia", "P-2026-0002");
    const std::string others_visit = svc->database().owner().exec(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) "
        "VALUES ($1, $2, 'OPD-1', 'OPD') RETURNING id", db::Params(hospital_organization_id(), other_patient))[0].str(0);
    // 41 medicines, one more than the 40 allowed.
    Json too_many = Json::array();
    // Every entry is valid, so only the count can cause the refusal.
    for (int i = 0; i < 41; ++i) too_many.push_back({{"medicineName", "Tab"}, {"dosagePattern", "1+0+1"}, {"duration", "1 day"}});

    // Each case changes one key of an otherwise valid request and expects that exact message. The
    // cases show, for example, that a patient code sent as patientId fails the same way as a
    // foreign id.
    const struct {
        Json overrides;
        std::string error;
    } cases[] = {
        {{{"diagnosis", "   "}}, "Clinical diagnosis is mandatory for prescription issuance."},
        {{{"diagnosis", nullptr}}, "Clinical diagnosis is mandatory for prescription issuance."},
        {{{"patientId", foreign_patient}}, "Invalid patient or doctor identifier."},
        {{{"doctorId", foreign_doctor}}, "Invalid patient or doctor identifier."},
        {{{"patientId", "P-2026-0001"}}, "Invalid patient or doctor identifier."},
        {{{"visitId", others_visit}}, "Visit not found for this patient."},
        {{{"items", {{{"medicineName", "Tab Napa"}, {"dosagePattern", "1+0+1"}, {"duration", "7 days"}},
                     {{"medicineName", "  "}, {"dosagePattern", "1+0+1"}, {"duration", "7 days"}}}}},
         "Medicine 2: medicine name is required."},
        {{{"items", {{{"medicineName", "Tab Napa"}, {"dosagePattern", ""}, {"duration", "7 days"}}}}},
         "Medicine 1: dosage pattern is required."},
        {{{"items", {"Tab Napa"}}}, "Medicine 1: expected a medicine record."},
        {{{"items", "Tab Napa"}}, "Invalid argument items: expected a list"},
        {{{"items", too_many}}, "A prescription can list at most 40 medicines."},
        {{{"diagnosis", std::string(1001, 'x')}}, "Diagnosis is too long (at most 1000 characters)."},
        {{{"followupDate", "2026-02-30"}}, "Follow-up date must be a valid YYYY-MM-DD date."},
        {{{"followupDate", "2020-01-01"}}, "Follow-up date cannot be before today."},
        {{{"requestId", "again"}}, "Invalid argument requestId: expected a request id"},
    };
    // The overrides are printed on failure so the case is identifiable.
    for (const auto& c : cases) EXPECT_EQ(create(c.overrides)["error"], c.error) << c.overrides;
    EXPECT_EQ(stored(), 0);
    // No prescription counter row exists, so none of the refusals used up a number.
    EXPECT_EQ(count("SELECT count(*) FROM business_counters WHERE series = 'prescription'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'prescription'"), 0);
}

// The extra CHECK constraint lets validation pass and makes the insert of the second medicine fail
// inside the database.
TEST_F(Prescriptions, AMedicineTheDatabaseRefusesLeavesNoHeaderBehind) {
    // A rule only the database knows, so the refusal comes after the header row was written.
    svc->database().owner().exec_script(
        "ALTER TABLE prescription_items ADD CONSTRAINT test_refused CHECK (medicine_name <> 'Refused by database')");
    // The first medicine is valid and the second violates the added constraint, so the header and
    // one item may already be written when the refusal comes.
    const Json r = create({{"items",
                            {{{"medicineName", "Tab Napa 500mg"}, {"dosagePattern", "1+0+1"}, {"duration", "7 days"}},
                             {{"medicineName", "Refused by database"}, {"dosagePattern", "1+0+1"}, {"duration", "7 days"}}}}});
    EXPECT_EQ(r["success"], false);
    // Zero rows means the header and the first item were rolled back along with the failing item.
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'prescription'"), 0);
    // The number was not used up either: the next good prescription is the day's first.
    const Json good = create();
    ASSERT_EQ(good["success"], true) << good;
    // Getting 0001 again shows that the counter increment was rolled back in the same transaction.
    EXPECT_EQ(good["data"]["prescription"]["prescription_number"], "RX-" + today_compact() + "-0001");
}

TEST_F(Prescriptions, ARepeatedSubmissionIsStoredOnce) {
    // A fixed, well-formed request id that is sent twice in sequence.
    const std::string request = "7b0a3c1e-2f4d-4e5a-9b6c-0d1e2f3a4b5c";
    const Json first = create({{"requestId", request}});
    ASSERT_EQ(first["success"], true) << first;
    const Json again = create({{"requestId", request}});
    ASSERT_EQ(again["success"], true) << again;
    // The repeat answers with the stored prescription instead of creating a new one.
    EXPECT_EQ(again["data"]["prescription"], first["data"]["prescription"]);

    // Several copies of another submission arriving at once.
    const std::string racing = "8c1b4d2f-3a5e-4f6b-8c7d-1e2f3a4b5c6d";
    // The results are sized first so each thread writes only its own element, and the threads are
    // joined before any element is read.
    std::vector<Json> results(4);
    std::vector<std::thread> copies;
    // Each thread sends the same racing request id, so all four copies compete to create a single
    // prescription.
    for (auto& result : results) copies.emplace_back([&] { result = create({{"requestId", racing}}); });
    for (auto& t : copies) t.join();
    for (const auto& result : results) {
        ASSERT_EQ(result["success"], true) << result;
        // All four answers point to one prescription id.
        EXPECT_EQ(result["data"]["prescription"]["id"], results[0]["data"]["prescription"]["id"]);
    }
    // Two prescriptions in total: one per request id. Four items is two prescriptions times the
    // two default medicines.
    EXPECT_EQ(count("SELECT count(*) FROM prescriptions"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM prescription_items"), 4);
    // One audit row per stored prescription, none for the replays.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'prescription'"), 2);

    const std::string someone_else = add_patient(hospital_organization_id(), "Karim Mia", "P-2026-0002");
    // Reusing a request id with different content is refused instead of returning the earlier
    // prescription.
    EXPECT_EQ(create({{"requestId", request}, {"patientId", someone_else}})["error"],
              "This request was already used for another prescription.");
}

// Two prescriptions for different patients in the hospital, then reads by the doctor, the desk, no
// token and a doctor of another organisation.
TEST_F(Prescriptions, ListingNeedsItsPermissionAndStaysInsideTheOrganisation) {
    ASSERT_EQ(create()["success"], true);
    const std::string other_patient = add_patient(hospital_organization_id(), "Karim Mia", "P-2026-0002");
    ASSERT_EQ(create({{"patientId", other_patient}})["success"], true);

    EXPECT_EQ(list({{"patientId", other_patient}})["data"]["prescriptions"].size(), 1u);
    // limit caps the list length.
    EXPECT_EQ(list({{"limit", 1}})["data"]["prescriptions"].size(), 1u);
    // A patientId that is not an id gives an empty list rather than an error.
    EXPECT_EQ(list({{"patientId", "not-an-id"}})["data"]["prescriptions"], Json::array());

    // The desk token lacks prescriptions.view for listing and prescriptions.create for creating,
    // and each refusal names the key it needed.
    EXPECT_EQ(call("getPrescriptionsAction", Json::object(), desk)["error"],
              "403 Forbidden: Missing required permission [prescriptions.view]");
    EXPECT_EQ(call("createPrescriptionAction", args(), desk)["error"],
              "403 Forbidden: Missing required permission [prescriptions.create]");
    // An empty token is refused as unauthenticated before any permission is checked.
    EXPECT_EQ(call("getPrescriptionsAction", Json::object(), "")["error"], "401 Unauthorized");

    const std::string outsider = token_in(kOtherOrg, "doctor");
    // The other organisation's doctor sees nothing, even when filtering by this hospital's
    // patient. Creating for that patient fails with the same message as an unknown id.
    EXPECT_EQ(call("getPrescriptionsAction", Json::object(), outsider)["data"]["prescriptions"], Json::array());
    EXPECT_EQ(call("getPrescriptionsAction", {{"patientId", patient_id}}, outsider)["data"]["prescriptions"],
              Json::array());
    EXPECT_EQ(call("createPrescriptionAction", args(), outsider)["error"], "Invalid patient or doctor identifier.");
}

}  // namespace
}  // namespace vhms::test
