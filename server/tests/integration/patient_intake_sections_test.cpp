/*
 * Integration tests for the sections of the unified intake: OPD, IPD in a bed or cabin, critical
 * care and OT, sent alone or together. The fixture inserts each resource a section points at
 * through the owner connection, and intake() wraps the action with a fresh phone per call, a fixed
 * encounter time of 10:00 at +06:00 and the duplicate bypass. Tests read written rows back with
 * row() and use written() to sum rows over six tables, which shows whether a refused or lost
 * submission left anything behind. Two tests run competing requests through together() and check
 * that one bed ends with one holder.
 */
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "integration/patients_support.hpp"

namespace vhms::test {
namespace {

// A ward bed (1200 a day), a cabin (3500), an HDU with its bed, a theatre, a surgeon with an
// OPD doctor's fee of 500, and a referral partner: everything the intake's sections point at.
class IntakeSections : public PatientFixture {
protected:
    // Resources are created in dependency order before any test intake runs.
    void SetUp() override {
        PatientFixture::SetUp();
        if (IsSkipped()) return;
        dept = add_department("Medicine");
        doctor = add_doctor("Dr. Ayesha Rahman", 500);
        // The ward must exist before any bed, because add_bed places every bed in it.
        ward = owner_scalar("INSERT INTO wards (organization_id, name, ward_type, floor_number, total_beds) "
                            "VALUES ($1, 'Male Ward', 'GENERAL', '2nd Floor', 10) RETURNING id",
                            db::Params(org()));
        bed = add_bed("BED-101", "1200");
        cabin = owner_scalar("INSERT INTO cabins (organization_id, cabin_number, daily_rate) "
                             "VALUES ($1, 'CABIN-201', 3500) RETURNING id",
                             db::Params(org()));
        // An active critical-care unit charged 6000 a day; its bed gets rate 7000, while the
        // admissions below are expected at the unit's 6000.
        unit = add_unit("High Dependency Unit", true);
        unit_bed = add_bed("HDU-01", "7000", unit);
        room = owner_scalar("INSERT INTO ot_rooms (organization_id, room_number, room_name) "
                            "VALUES ($1, 'OT-1', 'Main Surgical Suite') RETURNING id",
                            db::Params(org()));
        agent = owner_scalar("INSERT INTO referral_agents (organization_id, agent_code, full_name, phone) "
                             "VALUES ($1, 'REF-00001', 'Dr. Kamal Partner', '01711000001') RETURNING id",
                             db::Params(org()));
        // Nurse token for the board admission that races an intake.
        nurse = svc->staff_token("nurse");
    }

    static std::string org() { return hospital_organization_id(); }
    // Every bed goes into the fixture ward; a unit id places it under that critical-care unit.
    std::string add_bed(const std::string& number, const std::string& rate,
                        const std::optional<std::string>& unit_id = std::nullopt) {
        return owner_scalar("INSERT INTO beds (organization_id, ward_id, bed_number, daily_rate, critical_care_unit_id) "
                            "VALUES ($1, $2::uuid, $3, $4::numeric, $5::uuid) RETURNING id",
                            db::Params(org(), ward, number, rate, unit_id));
    }
    // Every unit is of type ICU at 6000 a day; active decides whether intake may admit to it.
    std::string add_unit(const std::string& name, bool active) {
        return owner_scalar("INSERT INTO critical_care_units (organization_id, unit_name, unit_type, daily_charge, "
                            " is_active) VALUES ($1, $2, 'ICU', 6000, $3) RETURNING id",
                            db::Params(org(), name, active));
    }

    Json intake(const Json& services, const Json& extra = Json::object(), const std::string& name = "Rahima Begum") {
        // Static and atomic because the race tests call intake from two threads; the first call
        // sends 01711001001, the next 01711001002, across all tests in the binary.
        static std::atomic<int> phone = 0;
        Json args = {{"patient", {{"fullName", name}, {"phone", "0171100" + std::to_string(1000 + ++phone)}}},
                     {"encounterAt", "2030-03-01T10:00:00+06:00"},
                     {"services", services},
                     {"bypassDuplicateWarning", true}};
        // Callers passing {} produce a null value, which this check skips; keys in an object
        // replace the same top-level keys, so extra can also override services or patient.
        if (extra.is_object()) args.update(extra);
        return call("createUnifiedPatientIntakeAction", args);
    }
    // IPD section in BED-101 at 1200 a day; the first test shows the diagnosis stored as the
    // stay's chief complaint and as a provisional diagnosis.
    Json ipd_bed() const {
        return {{"enabled", true}, {"departmentId", dept}, {"doctorId", doctor}, {"bedId", bed},
                {"provisionalDiagnosis", "Acute appendicitis"}};
    }
    // Keys in extra replace the defaults, for example a foreign surgeonId or a scheduledStart.
    Json ot(const Json& extra = Json::object()) const {
        Json o = {{"enabled", true}, {"roomId", room}, {"surgeonId", doctor}};
        o.update(extra);
        return o;
    }
    // bedNumber is sent in lower case; the tests expect the admission stored under HDU-01.
    Json critical_care() const {
        return {{"enabled", true}, {"unitId", unit}, {"bedNumber", "hdu-01"}, {"doctorId", doctor},
                {"initialDiagnosis", "Septic shock"}, {"ventilatorRequired", true}};
    }

    // id must be a JSON string, or get throws before the query runs.
    std::string row(const std::string& sql, const Json& id) { return owner_scalar(sql, db::Params(id.get<std::string>())); }
    // Patients, episodes, visits, bed assignments, critical-care admissions and OT bookings; an
    // unchanged sum means a submission wrote none of these rows.
    long written() {
        return owner_count("SELECT (SELECT count(*) FROM patients) + (SELECT count(*) FROM patient_care_episodes) + "
                           "(SELECT count(*) FROM patient_visits) + (SELECT count(*) FROM bed_assignments) + "
                           "(SELECT count(*) FROM critical_care_admissions) + (SELECT count(*) FROM ot_bookings)");
    }

    std::string dept, doctor, ward, bed, cabin, unit, unit_bed, room, agent, nurse;
};

TEST_F(IntakeSections, OpdIpdAndOtInOneSubmissionShareTheEpisode) {
    // Fixed request id, sent twice below to check that a repeat returns the first submission's
    // rows.
    const std::string request = "5a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d";
    Json ipd = ipd_bed();
    // Referral partner named inside the IPD section rather than on the request.
    ipd["referralAgentId"] = agent;
    const Json services = {{"opd", {{"enabled", true}, {"doctorId", doctor}}},
                           {"ipd", ipd},
                           {"ot", ot({{"procedureName", "Appendectomy"}, {"scheduledStart", "2030-03-02T09:00:00+06:00"},
                                      {"estimatedCharge", 8000}, {"anesthesiaType", "spinal"}})}};
    const Json r = intake(services, {{"requestId", request}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& d = r["data"];
    // Assigning to std::string throws if either id is missing, which would fail the test here.
    const std::string episode = d["episodeId"], ipd_visit = d["ipdVisitId"];
    for (const char* id : {"opdVisitId", "ipdVisitId", "ipdAssignmentId", "otBookingId"})
        EXPECT_TRUE(d[id].is_string()) << id;
    // No critical-care section, so its id is null.
    EXPECT_TRUE(d["criticalCareAdmissionId"].is_null());

    // 10:00 at +06:00 is 04:00 UTC, which admitted_at must equal.
    EXPECT_EQ(row("SELECT visit_type || '|' || status || '|' || episode_id || '|' || chief_complaint || '|' || "
                  " department_id || '|' || (admitted_at = '2030-03-01 04:00:00+00') FROM patient_visits "
                  "WHERE id = $1::uuid",
                  ipd_visit),
              "IPD|ACTIVE|" + episode + "|Acute appendicitis|" + dept + "|true");
    // The IPD diagnosis is also filed as a PROVISIONAL diagnosis of the stay.
    EXPECT_EQ(row("SELECT diagnosis_name || '|' || diagnosis_type FROM patient_diagnoses WHERE visit_id = $1::uuid",
                  ipd_visit),
              "Acute appendicitis|PROVISIONAL");
    // Charged at the bed's 1200, and the bed is now OCCUPIED.
    EXPECT_EQ(row("SELECT a.visit_id || '|' || a.daily_charge || '|' || a.status || '|' || b.status "
                  "FROM bed_assignments a JOIN beds b ON b.id = a.bed_id WHERE a.id = $1::uuid",
                  d["ipdAssignmentId"]),
              ipd_visit + "|1200.00|ACTIVE|OCCUPIED");
    EXPECT_EQ(row("SELECT count(*) FROM patient_referral_attributions WHERE visit_id = $1::uuid AND status = 'ACTIVE' "
                  " AND referral_agent_id = (SELECT referral_agent_id FROM patient_care_episodes WHERE id = "
                  "  (SELECT episode_id FROM patient_visits WHERE id = $1::uuid))",
                  ipd_visit),
              "1")
        << "the section's partner is attributed to the stay and named on the episode";
    // 09:00 at +06:00 is 03:00 UTC; with no end sent, the booking is expected to last 2 hours 30
    // minutes.
    EXPECT_EQ(row("SELECT visit_id || '|' || procedure_name || '|' || anesthesia_type || '|' || ot_charge || '|' || "
                  " status || '|' || (scheduled_start = '2030-03-02 03:00:00+00') || '|' || "
                  " (scheduled_end - scheduled_start) FROM ot_bookings WHERE id = $1::uuid",
                  d["otBookingId"]),
              ipd_visit + "|Appendectomy|SPINAL|8000.00|SCHEDULED|true|02:30:00")
        << "the theatre hangs on the IPD stay, not the OPD visit";

    // The repeat returns the first ids even though intake() sends a new phone number on this call.
    const Json again = intake(services, {{"requestId", request}});
    ASSERT_EQ(again["success"], true) << again;
    for (const char* id : {"episodeId", "opdVisitId", "ipdVisitId", "ipdAssignmentId", "otBookingId"})
        EXPECT_EQ(again["data"][id], d[id]) << id;
}

TEST_F(IntakeSections, ACabinOrACriticalCareBedEachAloneAtTheirOwnCharge) {
    // Partner given at request level, with none in the section.
    const Json in_cabin = intake({{"ipd", {{"enabled", true}, {"cabinId", cabin}}}}, {{"referralAgentId", agent}});
    ASSERT_EQ(in_cabin["success"], true) << in_cabin;
    EXPECT_EQ(row("SELECT a.daily_charge || '|' || c.status FROM bed_assignments a JOIN cabins c ON c.id = a.cabin_id "
                  "WHERE a.id = $1::uuid",
                  in_cabin["data"]["ipdAssignmentId"]),
              "3500.00|OCCUPIED");
    EXPECT_EQ(row("SELECT count(*) FROM patient_referral_attributions WHERE visit_id = $1::uuid", in_cabin["data"]["ipdVisitId"]),
              "1")
        << "the request's partner, with no partner in the section";

    // Passing {} gives a null extra, which intake skips.
    const Json cc = intake({{"criticalCare", critical_care()}}, {}, "Karim Mia");
    ASSERT_EQ(cc["success"], true) << cc;
    const Json& d = cc["data"];
    // A critical-care-only intake opens its own visit rather than an IPD visit.
    EXPECT_TRUE(d["ipdVisitId"].is_null());
    // Charged at the unit's 6000, not the bed's 7000, and stored under the upper-case bed number.
    EXPECT_EQ(row("SELECT a.bed_number || '|' || a.daily_charge || '|' || a.ventilator_required || '|' || "
                  " a.visit_id || '|' || b.status FROM critical_care_admissions a JOIN beds b ON b.id = a.bed_id "
                  "WHERE a.id = $1::uuid",
                  d["criticalCareAdmissionId"]),
              "HDU-01|6000.00|true|" + d["criticalCareVisitId"].get<std::string>() + "|OCCUPIED");
    // The critical-care visit hangs on the episode, with admission type CRITICAL_CARE and the
    // section's doctor.
    EXPECT_EQ(row("SELECT episode_id || '|' || admission_type || '|' || doctor_id FROM patient_visits WHERE id = $1::uuid",
                  d["criticalCareVisitId"]),
              d["episodeId"].get<std::string>() + "|CRITICAL_CARE|" + doctor);
}

TEST_F(IntakeSections, AnOtWithoutStartHangsOnTheOpdVisitAndAloneOnASurgeryVisit) {
    // With no scheduledStart, the expected booking runs from the encounter's 10:00 to 12:30 Dhaka
    // time, with default procedure name, GENERAL anaesthesia and a charge of 6000.
    const Json with_opd = intake({{"opd", {{"enabled", true}, {"doctorId", doctor}}}, {"ot", ot()}});
    ASSERT_EQ(with_opd["success"], true) << with_opd;
    EXPECT_EQ(row("SELECT visit_id || '|' || procedure_name || '|' || anesthesia_type || '|' || ot_charge || '|' || "
                  " status || '|' || to_char(scheduled_start AT TIME ZONE 'Asia/Dhaka', 'HH24:MI') || '-' || "
                  " to_char(scheduled_end AT TIME ZONE 'Asia/Dhaka', 'HH24:MI') FROM ot_bookings WHERE id = $1::uuid",
                  with_opd["data"]["otBookingId"]),
              with_opd["data"]["opdVisitId"].get<std::string>() +
                  "|General Surgery / Procedure|GENERAL|6000.00|SCHEDULED|10:00-12:30");

    // Without OPD or IPD, the booking gets its own SURGERY visit, URGENT, first of its day and led
    // by the surgeon.
    const Json alone = intake({{"ot", ot({{"procedureName", "Hernia repair"},
                                          {"scheduledStart", "2030-03-01T14:00:00+06:00"}})}},
                              {}, "Salma Khatun");
    ASSERT_EQ(alone["success"], true) << alone;
    EXPECT_EQ(row("SELECT v.visit_type || '|' || v.status || '|' || v.priority || '|' || v.doctor_id || '|' || "
                  " v.chief_complaint || '|' || (v.visit_number ~ '^SURGERY-[0-9]{6}-0001$') || '|' || v.episode_id "
                  "FROM ot_bookings b JOIN patient_visits v ON v.id = b.visit_id WHERE b.id = $1::uuid",
                  alone["data"]["otBookingId"]),
              "SURGERY|ACTIVE|URGENT|" + doctor + "|Operation Theatre - Hernia repair|true|" +
                  alone["data"]["episodeId"].get<std::string>());
}

TEST_F(IntakeSections, ARefusedSectionLeavesNothingBehind) {
    // Every obstacle is prepared before the row snapshot, so only the refused calls are measured.
    const std::string taken_bed = add_bed("BED-102", "1200");
    // Existing patient used to repeat every refusal through existingPatientId.
    const std::string other_patient = register_patient({{"fullName", "Early Patient"}, {"phone", "01911000001"}})["id"];
    owner_scalar("UPDATE beds SET status = 'OCCUPIED' WHERE id = $1::uuid RETURNING id", db::Params(taken_bed));
    owner_scalar("UPDATE cabins SET status = 'CLEANING' WHERE id = $1::uuid RETURNING id", db::Params(cabin));
    owner_scalar("UPDATE beds SET status = 'OCCUPIED' WHERE id = $1::uuid RETURNING id", db::Params(unit_bed));
    // The inactive unit has a bed of its own, so its refusal concerns the unit rather than a
    // missing bed.
    const std::string retired_unit = add_unit("Old ICU", false);
    add_bed("ICU-09", "7000", retired_unit);
    // The theatre is already booked 09:30-12:00 on the encounter day.
    ASSERT_EQ(intake({{"ot", ot({{"scheduledStart", "2030-03-01T09:30:00+06:00"}})}}, {}, "First Surgery")["success"],
              true);
    const std::string foreign_surgeon = add_doctor("Dr. Elsewhere", 0, kOtherOrg);
    Json foreign_room = ot();
    foreign_room["roomId"] = owner_scalar(
        "INSERT INTO ot_rooms (organization_id, room_number, room_name) VALUES ($1, 'OT-9', 'Elsewhere') RETURNING id",
        db::Params(std::string(kOtherOrg)));
    // Taken after the setup booking above, so its rows are not counted against the refusals.
    const long before = written();
    Json ipd_taken = ipd_bed();
    ipd_taken["bedId"] = taken_bed;
    Json cc_retired = critical_care();
    cc_retired["unitId"] = retired_unit;
    cc_retired["bedNumber"] = "ICU-09";
    Json placeholder = ipd_bed();
    // An id that is not one of this hospital's beds.
    placeholder["bedId"] = "builtin-bed-101";
    const Json opd = {{"enabled", true}, {"doctorId", doctor}};
    // The plain ot() case conflicts because a booking without a start runs from 10:00 to 12:30,
    // overlapping the 09:30-12:00 booking; the plain critical_care() case fails because HDU-01 was
    // marked occupied.
    struct Case {
        Json services;
        std::string error;
    } cases[] = {
        {{{"opd", opd}, {"ipd", ipd_taken}},
         "The selected bed is already occupied or unavailable. Please select another bed."},
        {{{"opd", opd}, {"ipd", {{"enabled", true}, {"cabinId", cabin}}}},
         "The selected cabin is already occupied or unavailable. Please select another cabin."},
        {{{"opd", opd}, {"criticalCare", critical_care()}},
         "The selected Critical Care bed is already occupied or unavailable. Please select another bed."},
        {{{"criticalCare", cc_retired}}, "The selected Critical Care unit is currently inactive."},
        {{{"ipd", placeholder}}, "The selected bed was not found in this hospital. Please select another bed."},
        {{{"opd", opd}, {"ot", ot()}}, "OT Room is already booked for the selected time window"},
        {{{"opd", opd}, {"ot", foreign_room}}, "OT Room not found in this organization"},
        {{{"ot", ot({{"surgeonId", foreign_surgeon}})}},
         "Lead Surgeon not found in this organization"},
    };
    // Each case is sent for a new patient and for an existing one, and both must return the
    // section's refusal.
    for (const auto& c : cases) {
        EXPECT_EQ(intake(c.services)["error"], c.error) << c.services;
        EXPECT_EQ(intake(c.services, {{"existingPatientId", other_patient}})["error"], c.error) << c.services;
    }
    // After the sixteen refused calls, not even the new patient rows remain.
    EXPECT_EQ(written(), before);
}

TEST_F(IntakeSections, TheConcessionIsCheckedAgainstTheServersSumOfTheFourCharges) {
    struct Case {
        Json services;
        // Both admissionDiscountPercentage and admissionDiscountPercent are accepted; an amount
        // equal to the charges, 6000 for critical care, is stored while 6001 is refused.
        Json concession;
        std::optional<double> stored;  // nullopt: refused as more than the charges
    } cases[] = {
        // OPD fee 500 + bed 1200, 10 %: 170.
        {{{"opd", {{"enabled", true}, {"doctorId", doctor}}}, {"ipd", ipd_bed()}},
         {{"admissionDiscountPercentage", 10}}, 170},
        // A blank OT estimate counts as 6000.
        {{{"ot", ot()}}, {{"admissionDiscountPercent", 10}}, 600},
        {{{"criticalCare", critical_care()}}, {{"admissionDiscountAmount", 6000}}, 6000},
        {{{"criticalCare", critical_care()}}, {{"admissionDiscountAmount", 6001}}, std::nullopt},
    };
    // Numbers the patient names so each case registers a distinct patient.
    int n = 0;
    for (const auto& c : cases) {
        Json extra = c.concession;
        extra["admissionDiscountReason"] = "Poor fund";
        const Json r = intake(c.services, extra, "Patient " + std::to_string(++n));
        if (!c.stored) {
            EXPECT_EQ(r["error"], "The admission concession cannot exceed the initial charges of the selected services.");
            continue;
        }
        ASSERT_EQ(r["success"], true) << r;
        // The stored amount is read back as text and parsed, so 170.00 compares equal to 170.
        EXPECT_DOUBLE_EQ(std::stod(row("SELECT admission_discount_amount FROM patient_care_episodes WHERE id = $1::uuid",
                                       r["data"]["episodeId"])),
                         *c.stored)
            << c.services;
    }
}

TEST_F(IntakeSections, TwoDesksTakingTheLastBedLeaveOneAdmissionAndNoTrace) {
    // Three rounds, each with a fresh last bed, give the race several chances to show.
    for (int round = 0; round < 3; ++round) {
        const std::string last = add_bed("BED-R" + std::to_string(round), "1200");
        Json ipd = ipd_bed();
        ipd["bedId"] = last;
        const long before = written();
        // answers[0] and answers[1] are the replies of the first and second callable.
        const auto answers = together({[&] { return intake({{"ipd", ipd}}, {}, "Desk One Patient"); },
                                       [&] { return intake({{"ipd", ipd}}, {}, "Desk Two Patient"); }});
        // Adding the two bools counts winners; exactly one intake may get the bed.
        ASSERT_EQ((answers[0]["success"] == true) + (answers[1]["success"] == true), 1) << answers[0] << answers[1];
        const Json& lost = answers[0]["success"] == true ? answers[1] : answers[0];
        EXPECT_EQ(lost["error"], "The selected bed is already occupied or unavailable. Please select another bed.");
        // The winner wrote its patient, episode, visit and assignment; the loser nothing.
        EXPECT_EQ(written(), before + 4);
        EXPECT_EQ(owner_count("SELECT count(*) FROM bed_assignments WHERE bed_id = $1::uuid", db::Params(last)), 1);
    }
}

TEST_F(IntakeSections, AnIntakeRacingABoardAdmissionForOneBedLeavesOneHolder) {
    for (int round = 0; round < 3; ++round) {
        const std::string last = add_bed("BED-B" + std::to_string(round), "1200");
        // A patient already registered, so the board admission adds no patient row.
        const std::string waiting = register_patient({{"fullName", "Ward Patient " + std::to_string(round)},
                                                      {"phone", "0191100000" + std::to_string(round)}})["id"];
        Json ipd = ipd_bed();
        ipd["bedId"] = last;
        const long patients_before = owner_count("SELECT count(*) FROM patients");
        // The intake and the board admission compete for the same bed.
        const auto answers = together(
            {[&] { return intake({{"ipd", ipd}}, {}, "Intake Patient"); },
             [&] { return call("admitPatientToBedAction", {{"patientId", waiting}, {"bedId", last}}, nurse); }});
        ASSERT_EQ((answers[0]["success"] == true) + (answers[1]["success"] == true), 1) << answers[0] << answers[1];
        EXPECT_EQ(owner_count("SELECT count(*) FROM bed_assignments WHERE bed_id = $1::uuid", db::Params(last)), 1);
        // Adding a bool adds one only when the intake won; a lost intake must not leave its new
        // patient.
        EXPECT_EQ(owner_count("SELECT count(*) FROM patients"), patients_before + (answers[0]["success"] == true))
            << "a lost intake registers nobody";
    }
}

TEST_F(IntakeSections, TheDossierShowsTheLatestStayCareBookingAndInvoicesOrNullsWithout) {
    Json ipd = ipd_bed();
    ipd["referralAgentId"] = agent;
    const Json r = intake({{"opd", {{"enabled", true}, {"doctorId", doctor}}}, {"ipd", ipd}, {"ot", ot()}},
                          {{"admissionDiscountPercentage", 10}, {"admissionDiscountReason", "Poor fund"}});
    ASSERT_EQ(r["success"], true) << r;
    const std::string patient = r["data"]["patient"]["id"];
    // A critical-care stay and an invoice recorded later for the same patient.
    owner_scalar("INSERT INTO critical_care_admissions (organization_id, patient_id, unit_id, bed_id, bed_number, "
                 " bed_assignment_id, visit_id, initial_diagnosis, daily_charge) "
                 "VALUES ($1, $2::uuid, $3::uuid, $4::uuid, 'HDU-01', $5::uuid, $6::uuid, 'Septic shock', 6000) "
                 "RETURNING id",
                 db::Params(org(), patient, unit, unit_bed, r["data"]["ipdAssignmentId"].get<std::string>(),
                            r["data"]["ipdVisitId"].get<std::string>()));
    // Invoice with grand_total 900, paid 400 and due 500, for the dossier to report.
    owner_scalar("INSERT INTO invoices (organization_id, invoice_number, patient_id, subtotal, discount_amount, "
                 " grand_total, paid_amount, due_amount, status) "
                 "VALUES ($1, 'INV-0001', $2::uuid, 1000, 100, 900, 400, 500, 'PARTIAL') RETURNING id",
                 db::Params(org(), patient));

    // Read with the admin token.
    const Json full = call("getPatientIntakeDossierAction", {{"patientId", patient}}, admin);
    ASSERT_EQ(full["success"], true) << full;
    const Json& d = full["data"];
    const Json& stay = d["latestIpdAdmission"];
    EXPECT_EQ(stay["provisional_diagnosis"], "Acute appendicitis");
    // The discount percentage is returned as 10 alongside the amount it produced.
    EXPECT_EQ(stay["admission_discount_percent"], 10);
    EXPECT_EQ(stay["admission_discount_amount"], 770) << "10 % of the fee 500, the bed 1200 and the theatre 6000";
    EXPECT_EQ(stay["admission_discount_reason"], "Poor fund");
    EXPECT_EQ(stay["referral_agent"], Json({{"full_name", "Dr. Kamal Partner"}, {"agent_code", "REF-00001"}}));
    EXPECT_EQ(stay["bed_assignment"]["bed_number"], "BED-101");
    EXPECT_EQ(stay["bed_assignment"]["ward_name"], "Male Ward");
    EXPECT_TRUE(stay["bed_assignment"]["cabin_number"].is_null());
    EXPECT_EQ(d["latestOpdEncounter"]["doctor_name"], "Dr. Ayesha Rahman");
    EXPECT_EQ(d["latestCriticalCare"]["unit_name"], "High Dependency Unit");
    EXPECT_EQ(d["latestCriticalCare"]["bed_number"], "HDU-01");
    EXPECT_EQ(d["latestOtBooking"]["room_number"], "OT-1");
    EXPECT_EQ(d["latestOtBooking"]["surgeon_name"], "Dr. Ayesha Rahman");
    EXPECT_EQ(d["latestOtBooking"]["procedure_name"], "General Surgery / Procedure");
    ASSERT_EQ(d["recentInvoices"].size(), 1u);
    // total_amount reports grand_total after the 100 discount, and payment_status the invoice
    // status.
    EXPECT_EQ(d["recentInvoices"][0]["total_amount"], 900);
    EXPECT_EQ(d["recentInvoices"][0]["due_amount"], 500);
    EXPECT_EQ(d["recentInvoices"][0]["payment_status"], "PARTIAL");
    EXPECT_EQ(d["recentDiagnoses"][0]["diagnosis_name"], "Acute appendicitis");

    // A patient registered with no sections, to check that the dossier gives null sections and an
    // empty invoice list.
    const std::string bare = register_patient({{"fullName", "Bare Patient"}, {"phone", "01911222333"}})["id"];
    Json empty = call("getPatientIntakeDossierAction", {{"patientId", bare}}, admin)["data"];
    for (const char* section : {"latestIpdAdmission", "latestCriticalCare", "latestOtBooking", "latestOpdEncounter"})
        EXPECT_TRUE(empty[section].is_null()) << section;
    EXPECT_EQ(empty["recentInvoices"], Json::array());
}

}  // namespace
}  // namespace vhms::test
