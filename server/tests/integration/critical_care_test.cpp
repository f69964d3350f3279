/*
 * Runs the critical care actions end to end through the service's action calls and then checks
 * both each reply and the rows the action left behind. The fixture adds an administrator token and
 * one ICU to the inpatient fixture. Its helpers create units and beds, admit patients and record
 * vitals, asserting success where a test needs an id back. The tests cover admission onto a unit's
 * bed, refusals that must write nothing, step-down and bed-board release, vitals with alert
 * states, unit retirement, and two desks racing for one bed.
 */
#include <functional>
#include <thread>

#include "integration/inpatient_support.hpp"

namespace vhms::test {
namespace {

// An ICU with its charge, an admin at the desk (critical_care.manage) and a nurse without it.
class CriticalCare : public InpatientFixture {
protected:
    // The base set-up may skip the test when there is no database. The early return keeps the rest
    // of set-up from running after a skip.
    void SetUp() override {
        InpatientFixture::SetUp();
        if (IsSkipped()) return;
        admin = svc->staff_token("hospital_administrator");
        // Every test starts with this ICU. Its charge of 9000 is the daily_charge the admission
        // test expects to see copied onto the admission and the bed assignment.
        icu = make_unit("Main Medical ICU", "ICU", 9000);
    }

    // Uses EXPECT rather than ASSERT so a refused creation is reported and the test carries on. A
    // failed reply then has no data.id to read.
    std::string make_unit(const std::string& name, const std::string& type, int charge) {
        const Json r = call("createCriticalCareUnitAction",
                            {{"unit_name", name}, {"unit_type", type}, {"daily_charge", charge}}, admin);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["id"].get<std::string>();
    }
    // Adds a bed to the given unit by unitId and returns the new bed's id. The admission actions
    // later find that bed by its bed_number.
    std::string unit_bed(const std::string& unit, const std::string& number) {
        const Json r = call("addCriticalCareUnitBedAction", {{"unitId", unit}, {"bed_number", number}}, admin);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["id"].get<std::string>();
    }
    // Fills in a default diagnosis and ventilator flag, so each test only passes the patient, unit
    // and bed number it cares about.
    Json admit_to(const std::string& patient, const std::string& unit, const std::string& bed_number,
                  const Json& extra = Json::object()) {
        Json args = {{"patient_id", patient},
                     {"unit_id", unit},
                     {"bed_number", bed_number},
                     {"initial_diagnosis", "Septic shock"},
                     {"ventilator_required", true}};
        // Json::update overwrites keys that are already present, so any field in extra replaces
        // the default of the same name.
        args.update(extra);
        return call("admitCriticalCarePatientAction", args, admin);
    }
    // Registers a new patient and admits them to the fixture's ICU. Returns the admission id,
    // which discharge, observation and alert calls take.
    std::string admitted(const std::string& name, const std::string& bed_number) {
        const Json r = admit_to(add_patient(name), icu, bed_number);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["id"].get<std::string>();
    }
    // Vitals go in flat, next to admission_id, so the caller's object is copied before the key is
    // added.
    Json observe(const std::string& admission, const Json& vitals) {
        Json args = vitals;
        args["admission_id"] = admission;
        return call("recordCriticalCareObservationAction", args, admin);
    }

    // Shared by the helpers: the administrator token every call uses, and the fixture ICU's id.
    std::string admin, icu;
};

// The bed number is sent padded and in lower case, yet the admission stores ICU-07. The admission
// must occupy that bed, put the patient's name on it and open an IPD visit. The bed assignment
// must carry the unit's 9000 as 9000.00, and one audit row must be written. The list filter by
// unit_type must find the stay under ICU and nothing under CCU.
TEST_F(CriticalCare, AdmissionTakesTheUnitsBedAtTheUnitsChargeInANewIpdVisit) {
    const std::string bed = unit_bed(icu, "ICU-07");
    const std::string patient = add_patient("Rina Akter");
    const Json r = admit_to(patient, icu, "  icu-07 ");
    ASSERT_EQ(r["success"], true) << r;
    const Json& a = r["data"];
    EXPECT_EQ(a["bed_number"], "ICU-07");
    EXPECT_EQ(a["status"], "admitted");
    EXPECT_EQ(a["daily_charge"], 9000);
    EXPECT_EQ(a["patient"]["full_name"], "Rina Akter");
    EXPECT_EQ(a["unit"]["unit_type"], "ICU");
    EXPECT_EQ(status_of("beds", bed), "OCCUPIED");
    EXPECT_EQ(scalar("SELECT patient_name FROM beds WHERE id = $1", db::Params(bed)), "Rina Akter");
    // Casting the numeric column to text gives two decimals, so the unit's whole-number charge
    // reads back as "9000.00".
    EXPECT_EQ(scalar("SELECT daily_charge::text FROM bed_assignments WHERE bed_id = $1", db::Params(bed)), "9000.00");
    EXPECT_EQ(scalar("SELECT visit_type || ' ' || status FROM patient_visits WHERE id = $1",
                     db::Params(a["visit_id"].get<std::string>())),
              "IPD ACTIVE");
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'critical_care_admissions' AND entity_id = $1",
                    db::Params(a["id"].get<std::string>())),
              1);

    const Json listed = call("getCriticalCareAdmissionsAction", {{"unit_type", "ICU"}}, admin)["data"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], a["id"]);
    EXPECT_TRUE(call("getCriticalCareAdmissionsAction", {{"unit_type", "CCU"}}, admin)["data"].empty());
}

// Sets up each way an admission can be turned away: an occupied bed, a retired unit, a bed number
// that is missing, foreign or belongs to another unit, a patient of another organisation, an
// unknown unit id and an empty one. Each must fail, and afterwards only the one earlier admission
// and the earlier visit count may exist.
TEST_F(CriticalCare, AdmissionRefusalsWriteNothing) {
    unit_bed(icu, "ICU-01");
    ASSERT_EQ(admit_to(add_patient("First"), icu, "ICU-01")["success"], true);
    const std::string ccu = make_unit("Cardiac", "CCU", 7000);
    unit_bed(ccu, "CCU-01");
    // The CCU comes back retired rather than deleted. That makes it the inactive unit used by the
    // second case.
    ASSERT_EQ(call("deleteCriticalCareUnitAction", {{"unitId", ccu}}, admin)["data"]["retired"], true);
    add_bed("ICU-09", std::nullopt, std::string("5000"), std::nullopt, kOtherOrg);
    const std::string foreign = add_patient("Elsewhere", kOtherOrg);
    const std::string patient = add_patient("Second");

    struct Case {
        std::string patient, unit, bed, error_start;
    };
    // Each case pairs one bad input with the start of the error it must produce. Only a prefix is
    // checked, because some errors carry more text after it.
    const Case cases[] = {
        {patient, icu, "ICU-01", "BED_UNAVAILABLE: Bed ICU-01 is occupied"},
        {patient, ccu, "CCU-01", "CRITICAL_CARE_UNIT_INACTIVE"},
        {patient, icu, "ICU-42", "CRITICAL_CARE_BED_NOT_FOUND"},
        {patient, icu, "ICU-09", "CRITICAL_CARE_BED_NOT_FOUND"},  // another organisation's bed
        {patient, icu, "MW-101", "CRITICAL_CARE_BED_NOT_FOUND"},
        {foreign, icu, "ICU-01", "Patient not found in this organization"},
        {patient, "00000000-0000-0000-0000-000000000000", "ICU-01", "Critical care unit not found."},
        {patient, "", "ICU-01", "No critical care unit is set up yet."},
    };
    // Counted after the set-up admission, so the final check shows that no refused admission left
    // a visit behind.
    const long visits = count("SELECT count(*) FROM patient_visits");
    for (const auto& c : cases) {
        const Json r = admit_to(c.patient, c.unit, c.bed);
        ASSERT_EQ(r["success"], false) << c.error_start;
        // rfind(prefix, 0) returns 0 only when the error begins with the prefix, which makes this
        // a starts-with test.
        EXPECT_EQ(r["error"].get<std::string>().rfind(c.error_start, 0), 0u) << r["error"];
    }
    EXPECT_EQ(count("SELECT count(*) FROM critical_care_admissions"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits"), visits);
}

// A "transferred" discharge gets a default destination and final diagnosis. It sends the bed to
// CLEANING and clears its patient name. A second discharge of the same stay is refused. Vacating a
// bed on the bed board must also close a critical care stay.
TEST_F(CriticalCare, StepDownSendsTheBedToCleaningOnceAndAnyOtherReleaseClosesTheStay) {
    const std::string bed = unit_bed(icu, "ICU-02");
    const std::string admission = admitted("Step Down", "ICU-02");
    const Json down = call("dischargeCriticalCareAction", {{"admissionId", admission}, {"status", "transferred"}}, admin);
    ASSERT_EQ(down["success"], true) << down;
    EXPECT_EQ(scalar("SELECT status || '|' || destination || '|' || final_diagnosis FROM critical_care_admissions "
                     "WHERE id = $1",
                     db::Params(admission)),
              "transferred|General Medical Ward|Condition stabilized / stepped down");
    EXPECT_EQ(status_of("beds", bed), "CLEANING");
    EXPECT_EQ(scalar("SELECT coalesce(patient_name, 'none') FROM beds WHERE id = $1", db::Params(bed)), "none");
    // The stay is no longer admitted, so asking for the other closing status is refused too.
    const Json again = call("dischargeCriticalCareAction", {{"admissionId", admission}, {"status", "discharged"}}, admin);
    EXPECT_EQ(again["error"], "This patient has already been stepped down or discharged from critical care.");

    // The bed board vacating the bed ends the critical care stay in the same transaction.
    const std::string other_bed = unit_bed(icu, "ICU-03");
    const std::string other = admitted("Board Vacate", "ICU-03");
    ASSERT_EQ(call("vacateBedAction", {{"bedId", other_bed}}, admin)["success"], true);
    EXPECT_EQ(scalar("SELECT status FROM critical_care_admissions WHERE id = $1", db::Params(other)), "discharged");
    // Both stays are now closed, so even the ALL filter lists nothing.
    EXPECT_TRUE(call("getCriticalCareAdmissionsAction", {{"unit_type", "ALL"}}, admin)["data"].empty());
}

// A diastolic reading of 19 is refused by a range check before anything is stored. The first set
// of vitals raises no alert and the second raises exactly one. The list row shows the latest
// vitals and counts open alerts. The alert then has to move through ACKNOWLEDGED, REVIEWED and
// RESOLVED in that order. Only RESOLVED stops it counting as open.
TEST_F(CriticalCare, ObservationsStoreTheirAlertAndAlertsStepThroughTheirStates) {
    unit_bed(icu, "ICU-04");
    const std::string admission = admitted("Vitals", "ICU-04");
    const Json refused = observe(admission, {{"diastolic_bp", 19}});
    EXPECT_EQ(refused["error"], "Diastolic Blood Pressure must be between 20 and 200 mmHg.");
    const Json calm = observe(admission, {{"spo2", 90}, {"gcs_score", 8}, {"systolic_bp", 90}, {"heart_rate", 130}});
    EXPECT_EQ(calm["data"]["alertTriggered"], false) << calm;
    const Json hypoxic = observe(admission, {{"spo2", 88}, {"gcs_score", 6}, {"systolic_bp", 120}, {"diastolic_bp", 80}});
    ASSERT_EQ(hypoxic["data"]["alertTriggered"], true) << hypoxic;
    // Two rows, the calm and the hypoxic set: the refused reading stored nothing.
    EXPECT_EQ(count("SELECT count(*) FROM critical_care_observations"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM critical_care_alerts"), 1) << "the first matching rule only";

    const Json row = call("getCriticalCareAdmissionsAction", {{"unit_type", "ICU"}}, admin)["data"][0];
    EXPECT_EQ(row["latest_vitals"]["spo2"], 88);
    // Systolic and diastolic are joined into one "120/80" string in the list row.
    EXPECT_EQ(row["latest_vitals"]["bp"], "120/80");
    EXPECT_EQ(row["open_alerts"], 1);

    const std::string alert = hypoxic["data"]["alert"]["id"].get<std::string>();
    // Every step targets the one alert raised by the hypoxic reading.
    auto step = [&](const char* status) {
        return call("updateCriticalCareAlertStatusAction", {{"alertId", alert}, {"status", status}}, admin);
    };
    EXPECT_EQ(step("REVIEWED")["success"], false) << "no state is skipped";
    EXPECT_EQ(step("ACKNOWLEDGED")["data"]["status"], "ACKNOWLEDGED");
    // ACKNOWLEDGED still counts as an open alert.
    EXPECT_EQ(call("getCriticalCareAdmissionsAction", {{"unit_type", "ICU"}}, admin)["data"][0]["open_alerts"], 1);
    EXPECT_EQ(step("ACKNOWLEDGED")["success"], false) << "a step already taken is not repeated";
    EXPECT_EQ(step("REVIEWED")["success"], true);
    EXPECT_EQ(step("RESOLVED")["success"], true);
    EXPECT_EQ(call("getCriticalCareAdmissionsAction", {{"unit_type", "ICU"}}, admin)["data"][0]["open_alerts"], 0);

    // Another organisation's admission, and a closed one, take no vitals.
    const std::string outsider = token_in(kOtherOrg, "hospital_administrator");
    // An administrator of another organisation cannot add vitals to this admission. The refusal
    // uses the wording of an admission that does not exist.
    const Json foreign = call("recordCriticalCareObservationAction", {{"admission_id", admission}, {"spo2", 80}}, outsider);
    EXPECT_EQ(foreign["error"], "Admission not found in this organization");
    ASSERT_EQ(call("dischargeCriticalCareAction", {{"admissionId", admission}, {"status", "discharged"}}, admin)["success"],
              true);
    // Once the stay is discharged it takes no more vitals, and the observation count stays at two.
    EXPECT_EQ(observe(admission, {{"spo2", 95}})["success"], false);
    EXPECT_EQ(count("SELECT count(*) FROM critical_care_observations"), 2);
    EXPECT_EQ(call("getCriticalCareAdmissionsAction", {{"unit_type", "ICU"}}, nurse)["error"],
              "403 Forbidden: Missing required permission [critical_care.view]");
}

// A unit with an active admission cannot be deleted. After the discharge it is only retired,
// because it held a stay, and asking again keeps giving retired. A unit that never held anyone is
// really deleted. Neither unit appears in the unit list afterwards. A bed number must start with
// its unit's type.
TEST_F(CriticalCare, AUnitWithAPatientStaysAndAnEmptyOneGoes) {
    unit_bed(icu, "ICU-05");
    const std::string admission = admitted("Stays", "ICU-05");
    EXPECT_EQ(call("deleteCriticalCareUnitAction", {{"unitId", icu}}, admin)["error"],
              "Cannot delete unit while patients are actively admitted. Transfer or discharge patients first.");
    ASSERT_EQ(call("dischargeCriticalCareAction", {{"admissionId", admission}, {"status", "discharged"}}, admin)["success"],
              true);
    const Json retired = call("deleteCriticalCareUnitAction", {{"unitId", icu}}, admin);
    // The whole data object is compared, so the reply must say deleted false as well as retired
    // true.
    EXPECT_EQ(retired["data"], Json({{"deleted", false}, {"retired", true}})) << retired;
    EXPECT_EQ(call("deleteCriticalCareUnitAction", {{"unitId", icu}}, admin)["data"]["retired"], true);
    const std::string empty = make_unit("Empty PICU", "PICU", 8000);
    EXPECT_EQ(call("deleteCriticalCareUnitAction", {{"unitId", empty}}, admin)["data"]["deleted"], true);
    EXPECT_TRUE(call("getCriticalCareUnitsAction", Json::object(), admin)["data"].empty());
    // A throwaway CCU is created inline. ICU-99 is refused only because its prefix does not match
    // CCU.
    EXPECT_EQ(call("addCriticalCareUnitBedAction", {{"unitId", make_unit("C", "CCU", 1)}, {"bed_number", "ICU-99"}},
                   admin)["error"],
              "Bed number must begin with CCU- (e.g. CCU-07).");
}

// Each round uses a fresh bed and two fresh patients. Two threads admit both patients to that bed
// at once. Exactly one must win, and the loser must get BED_UNAVAILABLE. Four rounds leave four
// visits in all, one per winner.
TEST_F(CriticalCare, TwoDesksAdmittingToTheLastIcuBedSeatOnePatient) {
    for (int round = 0; round < 4; ++round) {
        const std::string number = "ICU-7" + std::to_string(round);
        const std::string bed = unit_bed(icu, number);
        const std::string first = add_patient("Racer A"), second = add_patient("Racer B");
        // Each thread writes only its own slot, and the slots are read after both joins.
        Json answers[2];
        std::thread a([&] { answers[0] = admit_to(first, icu, number); });
        std::thread b([&] { answers[1] = admit_to(second, icu, number); });
        a.join();
        b.join();
        // One reply is true and the other false, so their success values must differ.
        EXPECT_NE(answers[0]["success"], answers[1]["success"]) << answers[0] << answers[1];
        // Whichever reply did not succeed is the one whose error is checked.
        const Json& loser = answers[0]["success"] == true ? answers[1] : answers[0];
        EXPECT_EQ(loser["error"].get<std::string>().rfind("BED_UNAVAILABLE", 0), 0u) << loser;
        EXPECT_EQ(count("SELECT count(*) FROM critical_care_admissions WHERE bed_id = $1", db::Params(bed)), 1);
        // The bed must end with one active assignment, not two.
        EXPECT_EQ(active_assignments("bed_id", bed), 1);
    }
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits"), 4) << "the losers' visits rolled back with them";
}

}  // namespace
}  // namespace vhms::test
