/*
 * Integration tests for the inpatient actions: admission, bed transfer, discharge, the IPD
 * console, discharge summary reads and the Patient 360 view. The IpdConsole fixture adds two
 * wards, a department and a doctor, and wraps each action with default arguments that a test can
 * override key by key. For every refusal, the state() snapshot is compared before and after, to
 * show nothing was written. The race tests run two calls at once through together() and check that
 * exactly one order of effects is visible afterwards.
 */
#include <algorithm>
#include <cctype>

#include "integration/inpatient_support.hpp"

namespace vhms::test {
namespace {

// "operation_date" -> "operationDate": the form's name of a stored column.
std::string camel_case(std::string_view column) {
    std::string name;
    bool upper = false;
    // Each underscore is dropped and the next character is upper-cased. "assistant_surgeon_1"
    // becomes "assistantSurgeon1", because toupper leaves a digit unchanged.
    for (const char c : column) {
        if (c == '_') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

// The ward member holds the super admin token used whenever a call passes no token. ward_a and
// ward_b are the two ward ids that beds are placed in.
class IpdConsole : public InpatientFixture {
protected:
    void SetUp() override {
        InpatientFixture::SetUp();
        // Nothing is set up when the base fixture skipped the test.
        if (IsSkipped()) return;
        ward = svc->staff_token("super_admin");
        ward_a = add_ward("Male Medicine Ward");
        ward_b = add_ward("Surgery Ward");
        department = scalar("INSERT INTO departments (organization_id, name) VALUES ($1, 'Medicine') RETURNING id",
                            db::Params(org()));
        doctor = scalar(
            "INSERT INTO doctors (organization_id, department_id, full_name, specialization, bmdc_reg_number, "
            " designation) VALUES ($1, $2, 'Dr. Kamal Hossain', 'Medicine', 'A-11111', 'Professor of Medicine') "
            "RETURNING id",
            db::Params(org(), department));
    }

    // An empty token means the super admin token stored in ward.
    Json ipd(const std::string& action, const Json& args, const std::string& token = "") const {
        return svc->action(action, args, token.empty() ? ward : token);
    }
    // Sends a default provisional diagnosis, then merges extra over it, so a case can replace or
    // add any argument.
    Json admit_ipd(const std::string& patient, const Json& extra = Json::object(), const std::string& token = "") {
        Json args = {{"patientId", patient}, {"provisionalDiagnosis", "Severe dengue with warning signs"}};
        args.update(extra);
        return ipd("createIpdAdmissionAction", args, token);
    }
    // Expects the admission to succeed, and returns the new visit id for later transfer or
    // discharge calls.
    std::string admitted_visit(const std::string& patient, const std::optional<std::string>& bed) {
        const Json r = admit_ipd(patient, bed ? Json{{"bedId", *bed}} : Json::object());
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["visit"]["id"];
    }
    Json transfer(const std::string& visit, const std::string& to_bed, const Json& extra = Json::object()) {
        // The patient id is read from the visit row, so a case only overrides it when testing a
        // mismatch.
        Json args = {{"visitId", visit},
                     {"patientId", scalar("SELECT patient_id FROM patient_visits WHERE id = $1", db::Params(visit))},
                     {"toBedId", to_bed},
                     {"reason", "Clinical deterioration"}};
        args.update(extra);
        return ipd("transferPatientAction", args);
    }
    // The default consultant name, BMDC number and final diagnosis are all valid, so each case can
    // break just one of them through extra.
    Json discharge(const std::string& visit, const Json& extra = Json::object()) {
        Json args = {{"visitId", visit},
                     {"finalDiagnosis", "Dengue fever, recovered"},
                     {"consultantName", "Dr. Ayesha Siddiqua"},
                     {"bmdcRegNumber", "A-45210"}};
        args.update(extra);
        return ipd("dischargePatientAction", args);
    }
    Json console() { return ipd("getIpdConsoleAction", Json::object())["data"]; }

    // Everything an admission, transfer or discharge writes: equal before and after a refusal.
    std::string state() const {
        // Statuses are aggregated in id order so the string is deterministic. The audit count is
        // included so that a refusal which only writes an audit row also shows up as a change.
        return scalar(
            "SELECT concat_ws('|', (SELECT count(*) FROM patient_visits), "
            " (SELECT string_agg(status, ',' ORDER BY id) FROM patient_visits), "
            " (SELECT string_agg(status, ',' ORDER BY id) FROM bed_assignments), "
            " (SELECT string_agg(status, ',' ORDER BY id) FROM beds), (SELECT count(*) FROM patient_transfers), "
            " (SELECT count(*) FROM patient_diagnoses), (SELECT count(*) FROM discharge_summaries), "
            " (SELECT count(*) FROM patient_care_episodes), (SELECT count(*) FROM audit_logs))");
    }
    std::string visit_status(const std::string& visit) const {
        return scalar("SELECT status FROM patient_visits WHERE id = $1", db::Params(visit));
    }

    // Ids shared by the tests: two wards, a department, and an active doctor with a designation.
    std::string ward, ward_a, ward_b, department, doctor;
};

TEST_F(IpdConsole, AdmissionOpensAVisitClaimsTheBedAndShowsOnTheConsole) {
    const std::string type = add_bed_type("Deluxe Bed", "1500");
    // The bed's own rate is 900 but its type's rate is 1500, and the assignment must take the
    // type's rate.
    const std::string bed = add_bed("MW-101", ward_a, "900", type);
    const std::string patient = add_patient("Nasima Akter");
    const Json r = admit_ipd(patient, {{"bedId", bed}, {"departmentId", department}, {"doctorId", doctor}});
    ASSERT_EQ(r["success"], true) << r;
    const Json visit = r["data"]["visit"];
    EXPECT_EQ(visit["visit_type"], "IPD");
    EXPECT_EQ(visit["status"], "ACTIVE");
    EXPECT_EQ(visit["chief_complaint"], "Severe dengue with warning signs");
    EXPECT_EQ(visit["department_id"], department);
    EXPECT_EQ(visit["doctor_id"], doctor);
    EXPECT_EQ(scalar("SELECT status || ' ' || daily_charge FROM bed_assignments WHERE visit_id = $1",
                     db::Params(visit["id"].get<std::string>())),
              "ACTIVE 1500.00")
        << "the bed's displayed rate: its type's";
    EXPECT_EQ(status_of("beds", bed), "OCCUPIED");
    // The admission reason is stored both as the visit's chief complaint and as a PROVISIONAL
    // diagnosis.
    EXPECT_EQ(scalar("SELECT diagnosis_name || '|' || diagnosis_type FROM patient_diagnoses WHERE visit_id = $1",
                     db::Params(visit["id"].get<std::string>())),
              "Severe dengue with warning signs|PROVISIONAL");
    // The admission audit row records the claimed bed id.
    EXPECT_EQ(scalar("SELECT new_values->>'bed_id' FROM audit_logs WHERE entity_type = 'admission' "
                     "AND entity_id = $1",
                     db::Params(visit["id"].get<std::string>())),
              bed);

    // The console joins visit, bed, ward, patient, doctor and diagnosis into one row per active
    // inpatient, plus a bed list.
    const Json view = console();
    ASSERT_EQ(view["inpatients"].size(), 1u);
    const Json row = view["inpatients"][0];
    EXPECT_EQ(row["bed_number"], "MW-101");
    EXPECT_EQ(row["ward_name"], "Male Medicine Ward");
    EXPECT_EQ(row["patient_name"], "Nasima Akter");
    EXPECT_EQ(row["doctor_name"], "Dr. Kamal Hossain");
    EXPECT_EQ(row["provisional_diagnosis"], "Severe dengue with warning signs");
    ASSERT_EQ(view["beds"].size(), 1u);
    EXPECT_EQ(view["beds"][0]["status"], "OCCUPIED");
}

TEST_F(IpdConsole, AdmissionWithoutABedTheTypedCodeAndAShortDiagnosis) {
    const std::string patient = add_patient("Rokeya Begum");
    scalar("UPDATE patients SET patient_code = 'P-202609-00042' WHERE id = $1 RETURNING id", db::Params(patient));
    // The code is matched with its case: the lower-case form of an existing code is not found.
    const Json r = admit_ipd("p-202609-00042", {{"provisionalDiagnosis", "X"}});
    EXPECT_EQ(r["error"], "Patient not found. Please provide a valid Patient Code or ID.") << "codes match exactly";
    // The surrounding spaces and the trailing period are tolerated, and this finds the patient
    // whose code was set above.
    const Json s = admit_ipd(" P-202609-00042 .", {{"provisionalDiagnosis", "X"}});
    ASSERT_EQ(s["success"], true) << s;
    EXPECT_EQ(s["data"]["visit"]["patient_id"], patient);
    EXPECT_EQ(count("SELECT count(*) FROM bed_assignments"), 0);
    // A one-letter diagnosis is enough to admit, but no diagnosis row is stored for it.
    EXPECT_EQ(count("SELECT count(*) FROM patient_diagnoses"), 0) << "one letter is no diagnosis";
    const Json row = console()["inpatients"][0];
    // A visit with no bed, ward or doctor shows fixed fallback labels on the console.
    EXPECT_EQ(row["bed_number"], "UNASSIGNED");
    EXPECT_EQ(row["ward_name"], "General IPD");
    EXPECT_EQ(row["doctor_name"], "Attending Consultant");
}

TEST_F(IpdConsole, RefusedAdmissionsWriteNothing) {
    const std::string bed = add_bed("MW-102", ward_a);
    const std::string patient = add_patient("Abul Kashem");
    const std::string foreign_patient = add_patient("Foreign Patient", kOtherOrg);
    const std::string foreign_bed = add_bed("XX-1", std::nullopt, "1000", std::nullopt, kOtherOrg);
    // This bed is occupied by an earlier admission, so admitting into it must be refused.
    const std::string held = add_bed("MW-103", ward_a);
    admitted_visit(add_patient("Already In"), held);
    // The viewer role gets ipd.view but not the admit permission, so its refusal tests permission
    // rather than authentication.
    scalar("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
           "SELECT $1, id, 'ipd.view' FROM roles WHERE name = 'viewer' RETURNING id",
           db::Params(org()));
    const std::string viewer = svc->staff_token("viewer");
    // An inactive doctor exists in the organisation but cannot be chosen.
    const std::string inactive_doctor = scalar(
        "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, is_active) "
        "VALUES ($1, 'Dr. Retired', 'Medicine', 'A-2', false) RETURNING id",
        db::Params(org()));
    struct Case {
        std::string patient;
        Json extra;
        std::string token, error;
    };
    // Another organisation's patient has its own message, while an unknown code gets the generic
    // one. Another organisation's bed is not found. A blank diagnosis and an unknown referral
    // agent are refused.
    const Case cases[] = {
        {foreign_patient, {{"bedId", bed}}, "", "Patient not found in your organization."},
        {"P-NOBODY", Json::object(), "", "Patient not found. Please provide a valid Patient Code or ID."},
        {patient, {{"bedId", bed}}, viewer, "403 Forbidden: IPD admission permission required."},
        {patient, {{"bedId", foreign_bed}}, "", "Bed not found."},
        {patient, {{"bedId", held}}, "", "Selected bed is not vacant or has been assigned concurrently."},
        {patient, {{"doctorId", inactive_doctor}}, "", "Selected doctor is inactive or unavailable."},
        {patient, {{"provisionalDiagnosis", "  "}}, "", "Provisional diagnosis / admission reason is required."},
        {patient,
         {{"referralAgentId", "0b7e1b7e-1111-4c2a-9a55-0f9d6e0c1a01"}},
         "",
         "Selected referral agent is inactive or unavailable."},
    };
    // The snapshot is taken just before each call, so one failing case cannot hide the writes of
    // another.
    for (const auto& c : cases) {
        const std::string before = state();
        EXPECT_EQ(admit_ipd(c.patient, c.extra, c.token)["error"], c.error) << c.extra;
        EXPECT_EQ(state(), before) << c.error;
    }
    // The receptionist has no special admission role, and the bed was never claimed by the refused
    // cases.
    EXPECT_EQ(admit_ipd(patient, {{"bedId", bed}}, svc->staff_token("receptionist"))["success"], true)
        << "ipd.admit is enough";
}

TEST_F(IpdConsole, AReferrerIsAttributedToTheAdmittedVisit) {
    const Json agent = ipd("createReferralAgentAction", {{"fullName", "Md. Shahidul Islam"},
                                                         {"phone", "01712000000"},
                                                         {"agentType", "COMMUNITY_PC"},
                                                         {"commissionRatePercent", 10}});
    ASSERT_EQ(agent["success"], true) << agent;
    const std::string patient = add_patient("Rokeya Sultana");
    // The agent id comes back from the create action and is passed to the admission.
    const Json r = admit_ipd(patient, {{"bedId", add_bed("MW-105", ward_a)}, {"referralAgentId", agent["data"]["id"]}});
    ASSERT_EQ(r["success"], true) << r;
    // The attribution row links agent and visit with ACTIVE status, and it is the only row in that
    // table.
    EXPECT_EQ(scalar("SELECT concat_ws('|', referral_agent_id, visit_id, status) FROM patient_referral_attributions",
                     db::Params()),
              std::string(agent["data"]["id"]) + "|" + std::string(r["data"]["visit"]["id"]) + "|ACTIVE");
}

TEST_F(IpdConsole, ARetriedAdmissionReturnsTheFirstVisit) {
    const std::string bed = add_bed("MW-104", ward_a);
    const std::string patient = add_patient("Selina Parvin");
    // The same requestId on both calls marks the second as a retry of the first.
    const Json extra = {{"bedId", bed}, {"requestId", "6f1d2c3b-4a5e-4f60-8172-93a4b5c6d7e8"}};
    const Json first = admit_ipd(patient, extra);
    // The retry returns the first visit's id instead of a refusal about the bed, which the first
    // call has already taken.
    const Json again = admit_ipd(patient, extra);
    ASSERT_EQ(first["success"], true) << first;
    EXPECT_EQ(again["data"]["visit"]["id"], first["data"]["visit"]["id"]);
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits"), 1);
}

TEST_F(IpdConsole, TransferMovesThePatientAndRefusesWhatItMust) {
    const std::string first = add_bed("MW-201", ward_a), second = add_bed("SW-1", ward_b);
    const std::string occupied = add_bed("SW-2", ward_b), cleaning = add_bed("SW-3", ward_b);
    const std::string foreign_bed = add_bed("XX-2", std::nullopt, "1000", std::nullopt, kOtherOrg);
    // A bed that is being cleaned is not vacant even though nobody is in it.
    scalar("UPDATE beds SET status = 'CLEANING' WHERE id = $1 RETURNING id", db::Params(cleaning));
    const std::string visit = admitted_visit(add_patient("Harun Rashid"), first);
    admitted_visit(add_patient("Other Inpatient"), occupied);
    const std::string stranger = add_patient("Stranger");

    struct Case {
        std::string to;
        Json extra;
        std::string error;
    };
    // A reason that trims to one character counts as missing. A patient id that does not match the
    // visit is treated as no active visit. A stale fromBedId asks for a reload instead of moving
    // the wrong occupant.
    const Case cases[] = {
        {second, {{"reason", " x "}}, "Reason for bed transfer is required."},
        {second, {{"patientId", stranger}}, "Active visit not found in your organization."},
        {second, {{"visitId", "00000000-0000-4000-8000-000000000000"}}, "Active visit not found in your organization."},
        {occupied, Json::object(), "Destination bed SW-2 is already occupied."},
        {cleaning, Json::object(), "Destination bed SW-3 is not ready for a patient (CLEANING): choose a vacant bed."},
        {foreign_bed, Json::object(), "Destination bed not found."},
        {second, {{"fromBedId", occupied}}, "The patient is no longer in the bed shown: reload the console and try again."},
    };
    for (const auto& c : cases) {
        const std::string before = state();
        EXPECT_EQ(transfer(visit, c.to, c.extra)["error"], c.error) << c.extra;
        EXPECT_EQ(state(), before) << c.error;
    }

    // Giving fromBedId as the actual current bed passes the stale-bed check, and the padded reason
    // is stored trimmed.
    const Json moved = transfer(visit, second, {{"fromBedId", first}, {"reason", "  Needs surgical review "}});
    ASSERT_EQ(moved["success"], true) << moved;
    // The vacated bed goes to CLEANING for housekeeping rather than straight back to VACANT.
    EXPECT_EQ(status_of("beds", first), "CLEANING");
    EXPECT_EQ(status_of("beds", second), "OCCUPIED");
    // The transfer row records both beds and both wards, with authorized_by set from the caller.
    EXPECT_EQ(scalar("SELECT concat_ws('|', from_bed_id, to_bed_id, from_ward_id, to_ward_id, reason, "
                     " authorized_by IS NOT NULL) FROM patient_transfers WHERE id = $1",
                     db::Params(moved["data"]["transferId"].get<std::string>())),
              first + "|" + second + "|" + ward_a + "|" + ward_b + "|Needs surgical review|t");
    // The old assignment is kept as TRANSFERRED and a new ACTIVE one is opened, in that order in
    // time.
    EXPECT_EQ(scalar("SELECT string_agg(status, ',' ORDER BY assigned_at) FROM bed_assignments WHERE visit_id = $1",
                     db::Params(visit)),
              "TRANSFERRED,ACTIVE");
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'patient_transfer' "
                    "AND new_values->>'reason' = 'Needs surgical review'"),
              1);
    const Json list = console()["inpatients"];
    ASSERT_EQ(list.size(), 2u);
    // The other inpatient was admitted later, so it is listed first and the transferred visit sits
    // at index 1.
    EXPECT_EQ(list[1]["id"], visit) << "newest admission first";
    EXPECT_EQ(list[1]["bed_number"], "SW-1");
}

TEST_F(IpdConsole, AVisitAdmittedWithoutABedGetsItsFirstByTransfer) {
    const std::string bed = add_bed("MW-301", ward_a);
    const std::string visit = admitted_visit(add_patient("Later Bed"), std::nullopt);
    const Json r = transfer(visit, bed);
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(status_of("beds", bed), "OCCUPIED");
    // A transfer can start from no bed: from_bed_id stays null and the destination becomes
    // occupied.
    EXPECT_EQ(scalar("SELECT concat_ws('|', from_bed_id IS NULL, to_bed_id) FROM patient_transfers"), "t|" + bed);
}

TEST_F(IpdConsole, DischargeStoresTheSummaryFreesTheBedAndEndsTheStay) {
    const std::string first = add_bed("MW-401", ward_a), second = add_bed("SW-4", ward_b);
    const std::string patient = add_patient("Jamila Khatun");
    const std::string visit = admitted_visit(patient, first);
    // After this transfer, the first bed is left in CLEANING and the second is the one that
    // discharge must free.
    ASSERT_EQ(transfer(visit, second)["success"], true);
    // consultantDoctorId is given with name and BMDC set to null, so the certificate fields must
    // be filled from the doctor record rather than refused.
    const Json form = {
        {"dischargeType", "REFERRED"},
        {"conditionAtDischarge", "IMPROVED"},
        {"consultantDoctorId", doctor},
        {"consultantName", nullptr},
        {"bmdcRegNumber", nullptr},
        {"presentingFeatures", "Fever for 5 days\nVomiting\n\nAbdominal pain"},
        {"investigationsSummary", "Platelets 45,000"},
        {"hospitalCourse", "IV fluids, monitoring"},
        {"operationName", "Caesarean section"},
        {"indication", "প্রসব বিলম্ব"},
        {"operationDate", "2026-09-01"},
        {"operationTime", "10:30"},
        {"surgeonName", "Dr. Nasreen"},
        {"assistantSurgeon1", "Dr. Rafiq"},
        {"assistantSurgeon2", "Dr. Sumi"},
        {"anaesthetistName", "Dr. Alam"},
        {"anaesthesiaType", "Spinal"},
        {"operativeFindings", "Healthy baby"},
        {"babySex", "FEMALE"},
        {"babyWeightKg", "2.85"},
        {"babyApgarScore", "8/10"},
        {"babyNotes", "Cried at birth"},
        {"medicationsSchedule",
         Json::array({{{"formulation", "Tab."}, {"name", "Tab. Paracetamol (500mg)"}, {"dosage", "1+1+1"},
                       {"timing", "ভরা পেটে"}, {"duration", "5 days"}, {"instructions", "ব্যথা বা জ্বর হলে"}}})},
        {"restDuration", "১৫"},
        {"heavyWorkRestriction", "১ মাস"},
        {"stitchRemovalDate", "2026-09-08"},
        {"followupDate", "2026-09-15"},
        {"followupInstructions", "৭ দিন পর বহির্বিভাগে কনসালট্যান্ট ডাক্তারের সাথে দেখা করবেন।"},
        {"dischargeAdvice", "নিয়মিত ওষুধ সেবন করবেন।"}};
    const Json r = discharge(visit, form);
    ASSERT_EQ(r["success"], true) << r;
    const Json summary = r["data"]["dischargeSummary"];
    EXPECT_EQ(summary["consultant_name"], "Dr. Kamal Hossain") << "from the doctor's record";
    EXPECT_EQ(summary["consultant_designation"], "Professor of Medicine");
    EXPECT_EQ(summary["bmdc_reg_number"], "A-11111");
    // The text is split on newlines and the empty line is dropped, so four lines become three
    // entries.
    EXPECT_EQ(summary["presenting_features"], Json::array({"Fever for 5 days", "Vomiting", "Abdominal pain"}));
    // The two assistant fields are also joined into one comma-separated value.
    EXPECT_EQ(summary["assistant_surgeons"], "Dr. Rafiq, Dr. Sumi");
    // The weight is sent as the string "2.85" and read back as a number.
    EXPECT_EQ(summary["baby_weight_kg"], 2.85);
    EXPECT_EQ(summary["medications_schedule"], form["medicationsSchedule"]);
    // Every other form field is stored unchanged under its snake_case name, and camel_case maps
    // each stored name back to the request key.
    for (const char* key : {"discharge_type", "condition_at_discharge", "investigations_summary", "hospital_course",
                            "operation_name", "indication", "operation_date", "operation_time", "surgeon_name",
                            "assistant_surgeon_1", "assistant_surgeon_2", "anaesthetist_name", "anaesthesia_type",
                            "operative_findings", "baby_sex", "baby_apgar_score", "baby_notes", "rest_duration",
                            "heavy_work_restriction", "stitch_removal_date", "followup_date",
                            "followup_instructions", "discharge_advice"}) {
        EXPECT_EQ(summary[key], form[camel_case(key)]) << key;
    }

    EXPECT_EQ(visit_status(visit), "DISCHARGED");
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits WHERE id = $1 AND discharged_at IS NOT NULL",
                    db::Params(visit)),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM bed_assignments WHERE status = 'ACTIVE'"), 0);
    // Discharge frees only the current bed. The earlier bed keeps the CLEANING state set by the
    // transfer.
    EXPECT_EQ(status_of("beds", first), "CLEANING") << "left by the transfer for housekeeping";
    // The bed freed by discharge becomes VACANT directly, unlike a bed vacated by transfer.
    EXPECT_EQ(status_of("beds", second), "VACANT");
    // The care episode stays OPEN after the visit ends.
    EXPECT_EQ(scalar("SELECT e.status FROM patient_care_episodes e JOIN patient_visits v ON v.episode_id = e.id "
                     "WHERE v.id = $1",
                     db::Params(visit)),
              "OPEN")
        << "kept for the settlement";
    EXPECT_EQ(scalar("SELECT new_values->>'summary_id' FROM audit_logs WHERE entity_type = 'discharge' "
                     "AND entity_id = $1",
                     db::Params(visit)),
              summary["id"]);
    // Discharged visits drop off the console.
    EXPECT_TRUE(console()["inpatients"].empty());

    const Json read = ipd("getDischargeSummaryAction", {{"visitId", visit}});
    EXPECT_EQ(read["data"]["summary"], summary);
    // A reader from another organisation gets not-found, even with the right visit id.
    EXPECT_EQ(ipd("getDischargeSummaryAction", {{"visitId", visit}}, token_in(kOtherOrg, "super_admin"))["error"],
              "Discharge certificate not found.");

    // A discharged visit is no longer active, so discharge and transfer are both refused without
    // writing.
    const std::string before = state();
    EXPECT_EQ(discharge(visit)["error"], "Active visit not found in your organization.");
    EXPECT_EQ(transfer(visit, first)["error"], "Active visit not found in your organization.");
    EXPECT_EQ(state(), before);
}

TEST_F(IpdConsole, RefusedDischargesWriteNothing) {
    const std::string bed = add_bed("MW-501", ward_a);
    const std::string visit = admitted_visit(add_patient("Mokbul Hossain"), bed);
    const std::string foreign_doctor = scalar(
        "INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
        "VALUES ($1, 'Dr. Elsewhere', 'Medicine', 'A-3') RETURNING id",
        db::Params(kOtherOrg));
    const std::string opd_visit = scalar(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type) "
        "SELECT organization_id, patient_id, 'OPD-X-1', 'OPD' FROM patient_visits WHERE id = $1 RETURNING id",
        db::Params(visit));
    // A consultant from another organisation is refused. A null BMDC number with a typed name is
    // refused because no doctor record fills it. A one-letter final diagnosis is refused. An OPD
    // visit of the same patient does not count as an active inpatient visit.
    const std::pair<Json, std::string> cases[] = {
        {{{"consultantDoctorId", foreign_doctor}}, "Selected consultant doctor was not found in your organization."},
        {{{"bmdcRegNumber", nullptr}}, "Doctor BMDC registration number is mandatory on discharge certificate."},
        {{{"finalDiagnosis", "X"}}, "Final diagnosis is mandatory for patient discharge."},
        {{{"visitId", opd_visit}}, "Active visit not found in your organization."},
    };
    for (const auto& [extra, error] : cases) {
        const std::string before = state();
        EXPECT_EQ(discharge(visit, extra)["error"], error) << extra;
        EXPECT_EQ(state(), before) << error;
    }
    // The receptionist may admit, but lacks the permission to discharge.
    EXPECT_EQ(ipd("dischargePatientAction", {{"visitId", visit}}, desk)["error"],
              "403 Forbidden: Insufficient permissions to discharge patient.");
}

TEST_F(IpdConsole, AFailureAtTheUnitUpdateLeavesNoSummaryAndTheVisitActive) {
    const std::string bed = add_bed("MW-601", ward_a);
    const std::string visit = admitted_visit(add_patient("Fault Patient"), bed);
    auto owner = svc->database().owner();
    // The trigger makes every update of a bed fail, so discharge breaks at the step that frees the
    // bed.
    owner.exec(
        "CREATE FUNCTION fail_unit_update() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'unit update failed'; END $$");
    owner.exec("CREATE TRIGGER fail_unit_update BEFORE UPDATE ON beds FOR EACH ROW EXECUTE FUNCTION fail_unit_update()");
    const std::string before = state();
    // The summary and the visit status change are undone together with the failed bed update,
    // leaving the earlier snapshot exactly.
    EXPECT_EQ(discharge(visit)["success"], false);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(visit_status(visit), "ACTIVE");
    EXPECT_EQ(count("SELECT count(*) FROM discharge_summaries"), 0);
}

TEST_F(IpdConsole, TwoDesksAdmittingIntoTheLastBedSeatOnePatient) {
    const std::string bed = add_bed("LAST-1", ward_a);
    const std::string a = add_patient("Desk A Patient"), b = add_patient("Desk B Patient");
    // together() runs both admissions at the same time, each for a different patient into the same
    // last bed.
    const auto answers = together({[&] { return admit_ipd(a, {{"bedId", bed}}); },
                                   [&] { return admit_ipd(b, {{"bedId", bed}}); }});
    // Exactly one admission wins. The loser gets the concurrency message and its visit is rolled
    // back, so the visit count is 1.
    EXPECT_EQ(successes(answers), 1) << answers[0] << answers[1];
    for (const auto& r : answers)
        if (r["success"] != true) {
            EXPECT_EQ(r["error"], "Selected bed is not vacant or has been assigned concurrently.");
        }
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits"), 1) << "the loser's visit rolled back";
    // The bed carries exactly one active assignment, so no double booking survives the race.
    EXPECT_EQ(active_assignments("bed_id", bed), 1);
}

TEST_F(IpdConsole, RacingDischargesAndTransfersSettleInOneOrder) {
    const std::string bed = add_bed("RACE-D", ward_a);
    const std::string visit = admitted_visit(add_patient("Twice Discharged"), bed);
    // Two discharges of one visit at once: one succeeds and writes the only summary, and the other
    // finds no active visit.
    const auto twice = together({[&] { return discharge(visit); }, [&] { return discharge(visit); }});
    EXPECT_EQ(successes(twice), 1) << twice[0] << twice[1];
    EXPECT_EQ(count("SELECT count(*) FROM discharge_summaries"), 1);
    EXPECT_EQ(status_of("beds", bed), "VACANT");

    // Transfer and discharge race over six rounds so that either call can come first. Each round
    // uses fresh beds and a fresh patient so rounds do not interfere.
    for (int round = 0; round < 6; ++round) {
        const std::string from = add_bed("RF-" + std::to_string(round), ward_a);
        const std::string to = add_bed("RT-" + std::to_string(round), ward_b);
        const std::string v = admitted_visit(add_patient("Racer " + std::to_string(round)), from);
        // Discharge must succeed whichever call goes first, while the transfer succeeds only if it
        // runs before the discharge.
        const auto answers = together({[&] { return transfer(v, to); }, [&] { return discharge(v); }});
        ASSERT_EQ(answers[1]["success"], true) << answers[1];
        // The transfer's result decides which end state is expected for that round.
        const bool moved = answers[0]["success"] == true;
        if (!moved) {
            EXPECT_EQ(answers[0]["error"], "Active visit not found in your organization.");
        }
        EXPECT_EQ(visit_status(v), "DISCHARGED");
        EXPECT_EQ(count("SELECT count(*) FROM bed_assignments WHERE visit_id = $1 AND status = 'ACTIVE'",
                        db::Params(v)),
                  0);
        // If the transfer ran first, it left its source bed in CLEANING. Otherwise discharge freed
        // the source bed straight to VACANT.
        EXPECT_EQ(status_of("beds", from), moved ? "CLEANING" : "VACANT");
        // The destination ends VACANT either way: it was freed by discharge after the move, or
        // never taken.
        EXPECT_EQ(status_of("beds", to), "VACANT");
        EXPECT_EQ(count("SELECT count(*) FROM patient_transfers WHERE visit_id = $1", db::Params(v)), moved ? 1 : 0);
    }
}

// Patient 360 carries the stays and the invoices from their own modules; a reader without a
// module's key gets the section named as restricted, never another patient's rows.
TEST_F(IpdConsole, Patient360ShowsTheStaysWithTheirUnitsAndDischargesAndTheInvoices) {
    // Address and age are set because billing refuses a patient without them.
    const std::string patient = add_patient("Rokeya Begum");
    scalar("UPDATE patients SET address = 'House 12, Dhanmondi, Dhaka', age = 52 WHERE id = $1 RETURNING id",
           db::Params(patient));
    const std::string other = add_patient("Someone Else");
    const std::string bed = add_bed("S-1", ward_b);
    const std::string first = admitted_visit(patient, bed);
    ASSERT_EQ(discharge(first, {{"dischargeType", "DOR"}})["success"], true);
    // Moving the first admission three days earlier fixes the newest-first order of the two stays.
    scalar("UPDATE patient_visits SET admitted_at = admitted_at - interval '3 days' WHERE id = $1 RETURNING id",
           db::Params(first));
    const std::string second = admitted_visit(patient, std::nullopt);
    // Another patient's active stay must not appear in this patient's view.
    admitted_visit(other, std::nullopt);
    const Json invoice = ipd("createInvoiceAction", {{"patientId", patient},
                                                     {"items", {{{"category", "LAB"}, {"itemName", "CBC"},
                                                                 {"unitPrice", 1500}, {"quantity", 1}}}},
                                                     {"initialPaymentAmount", 1000},
                                                     {"paymentMethod", "CASH"},
                                                     {"noReferral", true}});
    ASSERT_EQ(invoice["success"], true) << invoice;

    const Json r = ipd("getPatient360Action", {{"patientId", patient}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& stays = r["data"]["inpatientStays"];
    // Two stays, newest first. The active one has no unit, and the discharged one carries its bed,
    // ward, discharge type and default final diagnosis.
    ASSERT_EQ(stays.size(), 2u) << stays;
    EXPECT_EQ(stays[0]["id"], second);
    EXPECT_EQ(stays[0]["status"], "ACTIVE");
    EXPECT_EQ(stays[0]["unit_number"], nullptr);
    EXPECT_EQ(stays[1]["id"], first);
    EXPECT_EQ(stays[1]["unit_number"], "S-1");
    EXPECT_EQ(stays[1]["ward_name"], "Surgery Ward");
    EXPECT_EQ(stays[1]["discharge_type"], "DOR");
    EXPECT_EQ(stays[1]["final_diagnosis"], "Dengue fever, recovered");
    const Json& invoices = r["data"]["invoices"];
    ASSERT_EQ(invoices.size(), 1u);
    // The 1500 bill with 1000 paid reads PARTIAL.
    EXPECT_EQ(invoices[0]["status"], "PARTIAL");
    const Json& timeline = r["data"]["timeline"];
    EXPECT_EQ(std::count_if(timeline.begin(), timeline.end(), [](const Json& e) { return e["type"] == "INVOICE_ISSUED"; }),
              1);

    // The doctor token reads the stays but lacks the billing key. The invoices section comes back
    // null and is named in restrictedSections instead.
    const Json by_doctor = ipd("getPatient360Action", {{"patientId", patient}}, svc->staff_token("doctor"));
    ASSERT_EQ(by_doctor["success"], true) << by_doctor;
    EXPECT_EQ(by_doctor["data"]["invoices"], nullptr);
    EXPECT_EQ(by_doctor["data"]["inpatientStays"].size(), 2u);
    const Json& restricted = by_doctor["data"]["restrictedSections"];
    EXPECT_NE(std::find(restricted.begin(), restricted.end(), Json("invoices")), restricted.end()) << restricted;
}

}  // namespace
}  // namespace vhms::test
