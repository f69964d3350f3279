/*
 * Tests the inpatient bed-board actions admitPatientToBedAction, vacateBedAction and
 * transferBedAction through the InpatientFixture helpers. Each test builds wards, beds, cabins,
 * patients and a doctor in the fixture's organization, then calls the actions. It checks the rows
 * left in bed_assignments, patient_visits, care episodes, transfers, diagnoses and audit_logs, and
 * the status of each unit. Refusal tests compare the total from written() before and after a table
 * of bad inputs, showing that a refused call leaves no row behind. Retried calls that carry the
 * same requestId must return the first call's data.
 */
#include "integration/inpatient_support.hpp"

namespace vhms::test {
namespace {

class BedBoard : public InpatientFixture {
protected:
    void SetUp() override {
        InpatientFixture::SetUp();
        // When the base fixture skips for lack of a database, nothing below may touch it.
        if (IsSkipped()) return;
        ward_a = add_ward("Male Medicine Ward");
        ward_b = add_ward("Surgery Ward");
        // A doctor in the fixture's own organization; admissions and transfers that name this
        // doctor are accepted.
        doctor = scalar(
            "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
            "VALUES ($1, 'Dr. Kamal Hossain', 'Medicine', 'A-11111') RETURNING id",
            db::Params(org()));
    }

    std::string visit_of(const std::string& assignment_id) const {
        return scalar("SELECT visit_id FROM bed_assignments WHERE id = $1::uuid", db::Params(assignment_id));
    }
    // Rows an admission or a refusal could leave behind.
    long written() const {
        // OCCUPIED beds and ACTIVE assignments are added on top of the row counts, so a status
        // change that creates no row still changes the total.
        return count(
            "SELECT (SELECT count(*) FROM bed_assignments) + (SELECT count(*) FROM patient_visits) + "
            "(SELECT count(*) FROM patient_care_episodes) + (SELECT count(*) FROM patient_transfers) + "
            "(SELECT count(*) FROM patient_diagnoses) + (SELECT count(*) FROM audit_logs) + "
            "(SELECT count(*) FROM beds WHERE status = 'OCCUPIED') + "
            "(SELECT count(*) FROM bed_assignments WHERE status = 'ACTIVE')");
    }

    // Two wards let bed-to-bed transfers cross wards; doctor is the accepted doctor id.
    std::string ward_a, ward_b, doctor;
};

TEST_F(BedBoard, AdmissionOpensAnIpdVisitInTheOpenEpisodeAndTakesTheUnit) {
    const std::string type = add_bed_type("Deluxe Bed", "1500");
    // The bed's own rate is 900 but it carries the 1500 Deluxe type, and the expected charge below
    // is 1500.00.
    const std::string bed = add_bed("MW-101", ward_a, "900", type);
    const std::string patient = add_patient("Nasima Akter");
    const std::string episode = scalar(
        "INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number) "
        "VALUES ($1, $2, 'EP-OPEN-1') RETURNING id",
        db::Params(org(), patient));
    // doctorName is sent padded with spaces; the visit below must store it trimmed as
    // consultant_name.
    const Json r = admit(patient, {{"bedId", bed}},
                         {{"doctorId", doctor},
                          {"doctorName", " Dr. Kamal Hossain "},
                          {"admissionReason", "Severe dehydration"},
                          {"admissionType", "Emergency IPD"},
                          {"dailyCharge", 0}});
    ASSERT_EQ(r["success"], true) << r;
    const std::string assignment = r["data"]["assignmentId"];
    EXPECT_EQ(r["data"]["visitId"], visit_of(assignment));
    EXPECT_EQ(scalar("SELECT status || ' ' || daily_charge || ' ' || (assigned_by IS NOT NULL) FROM bed_assignments "
                     "WHERE id = $1",
                     db::Params(assignment)),
              "ACTIVE 1500.00 true")
        << "zero takes the bed type's rate";
    EXPECT_EQ(status_of("beds", bed), "OCCUPIED");
    // episode_id must be the open episode created above, and the visit number must start with
    // IPD-.
    EXPECT_EQ(scalar("SELECT concat_ws('|', visit_type, status, chief_complaint, doctor_id, admission_type, "
                     " consultant_name, episode_id, visit_number LIKE 'IPD-%') FROM patient_visits WHERE id = $1",
                     db::Params(visit_of(assignment))),
              "IPD|ACTIVE|Severe dehydration|" + doctor + "|Emergency IPD|Dr. Kamal Hossain|" + episode + "|t");
    // One admission creates exactly two CREATE audit rows under module IPD: one for the admission
    // and one for the bed assignment.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE module = 'IPD' AND action = 'CREATE' "
                    "AND entity_type IN ('admission', 'bed_assignment')"),
              2);

    // A patient without an open episode gets one; the defaults stand in for what was not sent.
    const std::string second = add_patient("Mizanur Rahman");
    const std::string cabin = add_cabin("CAB-501", "3500");
    // No episode, reason or admission type is sent. The expected result is a new OPEN episode,
    // "Inpatient Admission" and "IPD", while the string charge 1800.50 replaces the cabin's 3500.
    const Json s = admit(second, {{"cabinId", cabin}}, {{"dailyCharge", "1800.50"}});
    ASSERT_EQ(s["success"], true) << s;
    EXPECT_EQ(scalar("SELECT concat_ws('|', v.chief_complaint, v.admission_type, e.status, a.daily_charge) "
                     "FROM bed_assignments a JOIN patient_visits v ON v.id = a.visit_id "
                     "JOIN patient_care_episodes e ON e.id = v.episode_id WHERE a.id = $1",
                     db::Params(s["data"]["assignmentId"].get<std::string>())),
              "Inpatient Admission|IPD|OPEN|1800.50");
    EXPECT_EQ(status_of("cabins", cabin), "OCCUPIED");
}

TEST_F(BedBoard, AdmissionReusesTheGivenVisitOrTheNewestIpdVisitHoldingNoUnit) {
    const std::string patient = add_patient("Babul Mia");
    // An OPD visit passed explicitly as visitId is reused even though its type is not IPD.
    const std::string opd = scalar(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) "
        "VALUES ($1, $2, 'OPD-X-1', 'OPD') RETURNING id",
        db::Params(org(), patient));
    const std::string first_bed = add_bed("RV-1", ward_a);
    Json r = admit(patient, {{"bedId", first_bed}}, {{"visitId", opd}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["visitId"], opd);

    // Vacated from the board, the visit stays ACTIVE: the next admission carries on with it...
    ASSERT_EQ(call("vacateBedAction", {{"bedId", first_bed}})["success"], true);
    // An IPD visit dated a day back with no unit, created after the OPD visit was vacated.
    const std::string ipd = scalar(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, "
        " admitted_at) VALUES ($1, $2, 'IPD-X-1', 'IPD', now() - interval '1 day') RETURNING id",
        db::Params(org(), patient));
    const std::string second_bed = add_bed("RV-2", ward_a);
    // With no visitId, the admission picks the IPD visit. The OPD visit is also still ACTIVE but
    // is not IPD, and no third visit is created (count 2).
    r = admit(patient, {{"bedId", second_bed}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["visitId"], ipd) << "the newest ACTIVE IPD visit without a unit";
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits WHERE patient_id = $1", db::Params(patient)), 2);

    // ...while a discharged one is never reopened.
    ASSERT_EQ(call("vacateBedAction", {{"bedId", second_bed}})["success"], true);
    // Discharges every visit of the patient, so the next admission has to open a new one.
    scalar("UPDATE patient_visits SET status = 'DISCHARGED' WHERE patient_id = $1", db::Params(patient));
    r = admit(patient, {{"bedId", add_bed("RV-3", ward_a)}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_NE(r["data"]["visitId"], ipd);
    EXPECT_NE(r["data"]["visitId"], opd);
    // Two IPD visits: the discharged one and the fresh one. The OPD visit is not counted.
    EXPECT_EQ(
        count("SELECT count(*) FROM patient_visits WHERE patient_id = $1 AND visit_type = 'IPD'", db::Params(patient)),
        2);
}

TEST_F(BedBoard, AdmissionRefusalsWriteNothing) {
    const std::string patient = add_patient("Shakil Ahmed");
    const std::string bed = add_bed("RF-1", ward_a);
    const std::string cabin = add_cabin("RF-C1");
    const std::string taken_bed = add_bed("RF-2", ward_a);
    const std::string taken_cabin = add_cabin("RF-C2");
    const std::string holder = add_patient("Bed Holder");
    // Occupies taken_bed and taken_cabin so the cases below can hit units that are in use.
    ASSERT_EQ(admit(holder, {{"bedId", taken_bed}})["success"], true);
    ASSERT_EQ(admit(add_patient("Cabin Holder"), {{"cabinId", taken_cabin}})["success"], true);
    const std::string cleaning = add_bed("RF-3", ward_a);
    // A bed being cleaned is refused with the same message as an occupied bed.
    scalar("UPDATE beds SET status = 'CLEANING' WHERE id = $1", db::Params(cleaning));
    const std::string foreign_patient = add_patient("Elsewhere Patient", kOtherOrg);
    const std::string foreign_bed = add_bed("RF-X", std::nullopt, "100", std::nullopt, kOtherOrg);
    const std::string foreign_doctor = scalar(
        "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
        "VALUES ($1, 'Dr. Elsewhere', 'Medicine', 'A-22222') RETURNING id",
        db::Params(kOtherOrg));
    // An active visit of a different patient, used to test that a visitId must belong to the
    // admitted patient.
    const std::string others_visit =
        visit_of(scalar("SELECT id FROM bed_assignments WHERE patient_id = $1", db::Params(holder)));
    // Taken after all set-up, so any row written by a refused case shows up as a difference.
    const long before = written();

    const std::string bed_taken = "Selected bed is not vacant or has been assigned concurrently.";
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {{{"patientId", patient}}, "Either Bed ID or Cabin ID must be selected."},
        {{{"patientId", patient}, {"bedId", "  "}}, "Either Bed ID or Cabin ID must be selected."},
        {{{"patientId", patient}, {"bedId", bed}, {"cabinId", cabin}}, "Select either a bed or a cabin, not both."},
        {{{"patientId", foreign_patient}, {"bedId", bed}}, "Patient not found or unauthorized tenant."},
        {{{"patientId", "RF-patient"}, {"bedId", bed}}, "Patient not found or unauthorized tenant."},
        {{{"patientId", patient}, {"bedId", taken_bed}}, bed_taken},
        {{{"patientId", patient}, {"cabinId", taken_cabin}},
         "Selected cabin is not vacant or has been assigned concurrently."},
        {{{"patientId", patient}, {"bedId", cleaning}}, bed_taken},
        {{{"patientId", patient}, {"bedId", foreign_bed}}, "Bed not found."},
        {{{"patientId", patient}, {"bedId", bed}, {"doctorId", foreign_doctor}},
         "Selected doctor is inactive or unavailable."},
        {{{"patientId", patient}, {"bedId", bed}, {"visitId", others_visit}},
         "The selected visit is not an active visit of this patient."},
        {{{"patientId", patient}, {"bedId", bed}, {"referralAgentId", "a1000000-0000-0000-0000-000000000001"}},
         "Selected referral agent is inactive or unavailable."},
        {{{"patientId", holder}, {"bedId", bed}},
         "This patient already holds a bed or cabin. Use Transfer to move the patient instead."},
        {{{"patientId", patient}, {"bedId", bed}, {"dailyCharge", 12.345}},
         "Invalid argument dailyCharge: expected an amount in taka, not negative, with at most two decimals"},
        {{{"patientId", patient}, {"bedId", bed}, {"requestId", "again"}},
         "Invalid argument requestId: expected a request id"},
    };
    // Each error text is compared exactly. Whitespace-only ids count as missing, a patientId that
    // is no id gets the same answer as another tenant's patient, and 12.345 fails for having three
    // decimals.
    for (const auto& c : cases) EXPECT_EQ(call("admitPatientToBedAction", c.args)["error"], c.error) << c.args;
    EXPECT_EQ(written(), before);
    // The bed tried by most cases stays VACANT, so no refusal occupied it halfway.
    EXPECT_EQ(status_of("beds", bed), "VACANT");
}

TEST_F(BedBoard, ARetriedAdmissionOrTransferReturnsTheFirstResult) {
    const std::string patient = add_patient("Rashed Khan");
    const std::string bed = add_bed("RT-1", ward_a);
    const std::string request = "5b3e8f0a-1c2d-4e5f-8a9b-0c1d2e3f4a5b";
    const Json first = admit(patient, {{"bedId", bed}}, {{"requestId", request}});
    ASSERT_EQ(first["success"], true) << first;
    // The same requestId returns the first data even though the bed is now occupied; no second
    // admission is made.
    const Json again = admit(patient, {{"bedId", bed}}, {{"requestId", request}});
    ASSERT_EQ(again["success"], true) << again;
    EXPECT_EQ(again["data"], first["data"]);
    // Reusing a requestId for a different patient and bed is an error, not a replay.
    EXPECT_EQ(
        admit(add_patient("Someone Else"), {{"bedId", add_bed("RT-2", ward_a)}}, {{"requestId", request}})["error"],
        "This request was already used for another admission.");

    const std::string move_request = "6c4f9a1b-2d3e-4f5a-9b0c-1d2e3f4a5b6c";
    const Json transfer = {
        {"sourceBedId", bed}, {"destinationCabinId", add_cabin("RT-C1")}, {"requestId", move_request}};
    const Json moved = call("transferBedAction", transfer);
    ASSERT_EQ(moved["success"], true) << moved;
    // Repeating the transfer returns the same data. Two assignments (the original and the new one)
    // and one transfer exist afterwards.
    EXPECT_EQ(call("transferBedAction", transfer)["data"], moved["data"]);
    EXPECT_EQ(count("SELECT count(*) FROM bed_assignments WHERE patient_id = $1", db::Params(patient)), 2);
    EXPECT_EQ(count("SELECT count(*) FROM patient_transfers"), 1);
}

TEST_F(BedBoard, VacatingEndsTheStayButLeavesTheVisitOpen) {
    const std::string bed = add_bed("VC-1", ward_a);
    const std::string cabin = add_cabin("VC-C1");
    const std::string patient = add_patient("Tahmina Sultana");
    const Json a = admit(patient, {{"bedId", bed}});
    ASSERT_EQ(a["success"], true) << a;
    const Json b = admit(add_patient("Liton Das"), {{"cabinId", cabin}});
    ASSERT_EQ(b["success"], true) << b;
    const std::string assignment = a["data"]["assignmentId"];
    // Counted after both admissions so that only rows written by the refused vacates would show.
    const long before = written();

    const struct {
        Json args;
        std::string error;
    } refused[] = {
        {{{"assignmentId", assignment}}, "Either Bed ID or Cabin ID must be selected."},
        {{{"cabinId", cabin}, {"assignmentId", assignment}},
         "The selected admission does not belong to this unit. Reload the board and try again."},
        {{{"bedId", add_bed("VC-2", ward_a)}}, "No patient is admitted to the selected unit."},
        {{{"bedId", add_bed("VC-X", std::nullopt, "1", std::nullopt, kOtherOrg)}}, "Bed not found."},
    };
    // An assignmentId alone names no unit; an assignment paired with a unit it does not occupy is
    // refused; an empty bed and another tenant's bed are each refused.
    for (const auto& c : refused) EXPECT_EQ(call("vacateBedAction", c.args)["error"], c.error) << c.args;
    EXPECT_EQ(written(), before);

    // finalDiagnosis is padded; the diagnosis row below must hold it trimmed and typed FINAL.
    const Json r = call("vacateBedAction", {{"bedId", bed},
                                            {"assignmentId", assignment},
                                            {"dischargeNotes", "Afebrile for 48 hours"},
                                            {"finalDiagnosis", " Dengue fever "}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["vacated"], true);
    // vacated_at is set but discharged_at stays NULL: vacating ends the stay, not the visit.
    EXPECT_EQ(scalar("SELECT concat_ws('|', status, notes, vacated_at IS NOT NULL, discharged_at IS NULL, "
                     " vacated_by IS NOT NULL) FROM bed_assignments WHERE id = $1",
                     db::Params(assignment)),
              "VACATED|Afebrile for 48 hours|t|t|t");
    // A vacated bed goes to CLEANING, not straight back to VACANT.
    EXPECT_EQ(status_of("beds", bed), "CLEANING");
    EXPECT_EQ(scalar("SELECT status FROM patient_visits WHERE id = $1", db::Params(visit_of(assignment))), "ACTIVE");
    EXPECT_EQ(scalar("SELECT concat_ws('|', diagnosis_name, diagnosis_type, visit_id) FROM patient_diagnoses "
                     "WHERE patient_id = $1",
                     db::Params(patient)),
              "Dengue fever|FINAL|" + visit_of(assignment));
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE module = 'IPD' AND action = 'UPDATE' "
                    "AND entity_type = 'bed_assignment' AND entity_id = $1 AND new_values->>'bed_status' = 'CLEANING'",
                    db::Params(assignment)),
              1);
    // The assignment is no longer ACTIVE, so the unit counts as empty.
    EXPECT_EQ(call("vacateBedAction", {{"bedId", bed}, {"assignmentId", assignment}})["error"],
              "No patient is admitted to the selected unit.")
        << "a second discharge of the same stay";

    // Vacating a cabin needs no assignmentId; without notes the default text is stored.
    ASSERT_EQ(call("vacateBedAction", {{"cabinId", cabin}})["success"], true);
    EXPECT_EQ(scalar("SELECT notes FROM bed_assignments WHERE cabin_id = $1", db::Params(cabin)),
              "Discharged from inpatient bed");
    // Only the diagnosis typed for the first stay exists; vacating the cabin without
    // finalDiagnosis stored none.
    EXPECT_EQ(count("SELECT count(*) FROM patient_diagnoses"), 1) << "no diagnosis typed, none stored";
}

TEST_F(BedBoard, TransferMovesThePatientToTheDestinationAtItsOwnRate) {
    // The first case's destination has its own rate of 700 but this 5000 type, and the type's
    // 5000.00 is expected. The third case's typeless bed at 650 gives 650.00.
    const std::string icu_type = add_bed_type("ICU Bed", "5000");
    const struct {
        std::string name;
        Json source, destination;
        const char* from_table;
        const char* to_table;
        std::string charge;
        bool wards;
    } cases[] = {
        {"bed to bed",
         {{"bedId", add_bed("TR-1", ward_a, "900")}},
         {{"bedId", add_bed("TR-2", ward_b, "700", icu_type)}},
         "beds",
         "beds",
         "5000.00",
         true},
        {"bed to cabin",
         {{"bedId", add_bed("TR-3", ward_a)}},
         {{"cabinId", add_cabin("TR-C1", "3500")}},
         "beds",
         "cabins",
         "3500.00",
         false},
        {"cabin to bed",
         {{"cabinId", add_cabin("TR-C2", "3500")}},
         {{"bedId", add_bed("TR-4", ward_b, "650")}},
         "cabins",
         "beds",
         "650.00",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string patient = add_patient("Transfer " + c.name);
        // The 1234 charge given at admission must not carry over; the new assignment takes the
        // destination's rate.
        const Json a = admit(patient, c.source, {{"dailyCharge", 1234}});
        ASSERT_EQ(a["success"], true) << a;
        const std::string old_assignment = a["data"]["assignmentId"];
        // source and destination each hold a single key, so their first item names the unit kind
        // and id.
        const std::string from_key = c.source.begin().key(), to_key = c.destination.begin().key();
        const std::string from_id = c.source.begin().value(), to_id = c.destination.begin().value();
        Json args = {{"doctorId", doctor}, {"doctorName", "Dr. Kamal Hossain"}};
        // Maps the admission key bedId or cabinId onto the transfer's source and destination
        // argument names.
        args[from_key == "bedId" ? "sourceBedId" : "sourceCabinId"] = from_id;
        args[to_key == "bedId" ? "destinationBedId" : "destinationCabinId"] = to_id;
        const Json r = call("transferBedAction", args);
        ASSERT_EQ(r["success"], true) << r;
        const std::string fresh = r["data"]["newAssignmentId"];
        // The old assignment is closed as TRANSFERRED, with both discharged_at and vacated_at set.
        EXPECT_EQ(scalar("SELECT concat_ws('|', status, discharged_at IS NOT NULL, vacated_at IS NOT NULL) "
                         "FROM bed_assignments WHERE id = $1",
                         db::Params(old_assignment)),
                  "TRANSFERRED|t|t");
        // The new assignment continues the same visit and patient.
        EXPECT_EQ(scalar("SELECT concat_ws('|', status, daily_charge, visit_id, patient_id) FROM bed_assignments "
                         "WHERE id = $1",
                         db::Params(fresh)),
                  "ACTIVE|" + c.charge + "|" + visit_of(old_assignment) + "|" + patient);
        EXPECT_EQ(status_of(c.from_table, from_id), "CLEANING");
        EXPECT_EQ(status_of(c.to_table, to_id), "OCCUPIED");
        const std::string bed_or_null_from = from_key == "bedId" ? from_id : "";
        const std::string bed_or_null_to = to_key == "bedId" ? to_id : "";
        // Unused bed or cabin columns show as "-". Both ward ids are set only for bed to bed, the
        // case marked wards; a reason is filled in when none is sent.
        EXPECT_EQ(scalar("SELECT concat_ws('|', coalesce(from_bed_id::text, '-'), coalesce(to_bed_id::text, '-'), "
                         " coalesce(from_cabin_id::text, '-'), coalesce(to_cabin_id::text, '-'), "
                         " from_ward_id IS NOT NULL AND to_ward_id IS NOT NULL, reason, doctor_name, visit_id) "
                         "FROM patient_transfers WHERE id = $1",
                         db::Params(r["data"]["transferId"].get<std::string>())),
                  (bed_or_null_from.empty() ? "-" : bed_or_null_from) + "|" +
                      (bed_or_null_to.empty() ? "-" : bed_or_null_to) + "|" + (from_key == "cabinId" ? from_id : "-") +
                      "|" + (to_key == "cabinId" ? to_id : "-") + "|" + (c.wards ? "t" : "f") +
                      "|Clinical step-down or bed transfer|Dr. Kamal Hossain|" + visit_of(old_assignment));
    }
    // One patient_transfer audit row for each of the three cases.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'patient_transfer'"), 3);
}

TEST_F(BedBoard, TransferRefusalsWriteNothing) {
    const std::string source = add_bed("TF-1", ward_a);
    const std::string taken = add_bed("TF-2", ward_a);
    const std::string empty = add_bed("TF-3", ward_a);
    const std::string free = add_bed("TF-4", ward_b);
    ASSERT_EQ(admit(add_patient("Mover"), {{"bedId", source}})["success"], true);
    ASSERT_EQ(admit(add_patient("Stayer"), {{"bedId", taken}})["success"], true);
    // Counted after both admissions, so that only rows written by the refused transfers would
    // differ.
    const long before = written();
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {{{"destinationBedId", free}}, "Select the patient's current bed or cabin."},
        {{{"sourceBedId", source}}, "Select a destination bed or cabin."},
        {{{"sourceBedId", source}, {"destinationBedId", taken}},
         "Selected bed is not vacant or has been assigned concurrently."},
        {{{"sourceBedId", source}, {"destinationBedId", source}},
         "The patient is already in the selected unit: choose another destination."},
        {{{"sourceBedId", empty}, {"destinationBedId", free}}, "No patient is admitted to the selected unit."},
        {{{"sourceBedId", source}, {"destinationBedId", add_bed("TF-X", std::nullopt, "1", std::nullopt, kOtherOrg)}},
         "Bed not found."},
        {{{"sourceBedId", source}, {"destinationBedId", free}, {"doctorId", "00000000-0000-0000-0000-000000000000"}},
         "Selected doctor is inactive or unavailable."},
    };
    // Cases cover a missing source, a missing destination, an occupied destination, the same unit
    // as source and destination, an empty source, another tenant's bed, and an unknown doctor.
    for (const auto& c : cases) EXPECT_EQ(call("transferBedAction", c.args)["error"], c.error) << c.args;
    EXPECT_EQ(written(), before);
    // After all refusals the patient still holds the source bed and the free bed is untouched.
    EXPECT_EQ(status_of("beds", source), "OCCUPIED");
    EXPECT_EQ(status_of("beds", free), "VACANT");
}

}  // namespace
}  // namespace vhms::test
