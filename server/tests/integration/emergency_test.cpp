/*
 * Integration tests for emergency registration, the open-case list and case closing, checked both
 * through the JSON replies and by querying the database directly. The Emergency fixture gets a
 * desk token after the inpatient fixture's setup. Its reg and cases helpers wrap registration and
 * the case list, so each test registers arrivals and then reads which cases are still open. The
 * tests cover unknown and known arrivals, refusals that must leave no rows behind, the three ways
 * a case ends, and twenty concurrent registrations that must not share identifiers.
 */
#include <set>
#include <thread>

#include "integration/inpatient_support.hpp"

namespace vhms::test {
namespace {

// The casualty desk (emergency.create and .triage) and a nurse who may only look (emergency.view).
class Emergency : public InpatientFixture {
protected:
    void SetUp() override {
        InpatientFixture::SetUp();
        // When the base setup has marked the test skipped, return before asking svc for a token.
        if (IsSkipped()) return;
        desk_token = svc->staff_token("hospital_administrator");
    }
    // An empty token falls back to the desk token, so callers pass another token only to test
    // permissions, as the refusal table does with the nurse.
    Json reg(const Json& args, const std::string& token = "") {
        return call("registerEmergencyEncounterAction", args, token.empty() ? desk_token : token);
    }
    // Only the data member of the reply is returned, so tests check the list's size and emptiness
    // directly.
    Json cases() { return call("getEmergencyCasesAction", Json::object(), desk_token)["data"]; }

    std::string desk_token;
};

TEST_F(Emergency, RegistrationTakesAnyArrivalAndRefusesWhatItCannotTrust) {
    const std::string known = add_patient("Known Patient");
    const std::string foreign = add_patient("Elsewhere", kOtherOrg);

    // The priority is sent padded and in lower case; the reply shows it trimmed and upper-cased to
    // RED, with RED mapped to the CRITICAL visit priority.
    const Json unknown = reg({{"triagePriority", " red "}, {"chiefComplaint", "Unconscious after fall"}});
    ASSERT_EQ(unknown["success"], true) << unknown;
    const Json& visit = unknown["data"]["visit"];
    EXPECT_EQ(visit["priority"], "CRITICAL");
    EXPECT_EQ(visit["triage_priority"], "RED");
    EXPECT_EQ(visit["visit_type"], "EMERGENCY");
    const std::string temp = unknown["data"]["patientId"].get<std::string>();
    // With no patientId, a temporary patient is created whose name embeds its temp_identifier,
    // which also serves as its patient code, with a fixed phone and no normalized phone. All of
    // these checks are folded into one boolean, which Postgres returns as 't'.
    EXPECT_EQ(scalar("SELECT full_name = 'Unknown Emergency Patient (' || temp_identifier || ')' AND is_temporary "
                     " AND patient_code = temp_identifier AND normalized_phone IS NULL AND phone = '01700000999' "
                     "FROM patients WHERE id = $1",
                     db::Params(temp)),
              "t");

    // A supplied patientId is kept rather than creating a temporary patient, and GREEN maps to
    // NORMAL.
    const Json named = reg({{"triagePriority", "GREEN"}, {"chiefComplaint", "Sprain"}, {"patientId", known}});
    EXPECT_EQ(named["data"]["visit"]["priority"], "NORMAL") << named;
    EXPECT_EQ(named["data"]["patientId"], known);

    struct Refusal {
        Json args;
        std::string token, error;
    };
    // Each refusal pairs its arguments, a token choice and the exact error text; the token "nurse"
    // selects the view-only nurse, and an empty one selects the desk.
    const Refusal refusals[] = {
        {{{"triagePriority", "BLUE"}, {"chiefComplaint", "x"}}, "", "Choose a triage priority: RED, YELLOW or GREEN."},
        {{{"triagePriority", "RED"}, {"chiefComplaint", "x"}, {"patientId", foreign}}, "",
         "Patient not found in your organization."},
        {{{"triagePriority", "RED"}, {"chiefComplaint", "x"}, {"doctorId", "00000000-0000-0000-0000-000000000000"}}, "",
         "Selected doctor is inactive or unavailable."},
        {{{"triagePriority", "RED"}, {"chiefComplaint", "x"}}, "nurse",
         "403 Forbidden: Missing required permission [emergency.create]"},
    };
    // Patients are counted before the refusals and again after them, so a refused call that still
    // created a temporary patient would change the count. The visit count stays at the two
    // successful registrations.
    const long patients = count("SELECT count(*) FROM patients");
    for (const auto& r : refusals) EXPECT_EQ(reg(r.args, r.token == "nurse" ? nurse : "")["error"], r.error) << r.args;
    EXPECT_EQ(count("SELECT count(*) FROM patients"), patients);
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits"), 2);

    // The view-only nurse can read the list. Entry 0 is the known patient's visit, which was
    // registered second, and each entry nests its patient under "patients".
    const Json list = call("getEmergencyCasesAction", Json::object(), nurse)["data"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["patients"]["id"], known) << "newest first, each with its patient";
}

TEST_F(Emergency, ACaseEndsOnceAtTheDeskOrWhenCriticalCareOrAWardTakesThePatient) {
    const Json first = reg({{"triagePriority", "YELLOW"}, {"chiefComplaint", "Chest pain"}});
    const std::string visit = first["data"]["visit"]["id"].get<std::string>();
    EXPECT_EQ(call("closeEmergencyVisitAction", {{"visitId", visit}, {"disposition", "ADMITTED_IPD"}}, desk_token)["success"],
              false)
        << "admissions record their own outcome";
    const Json closed = call("closeEmergencyVisitAction", {{"visitId", visit}, {"disposition", "REFERRED_OUT"}}, desk_token);
    ASSERT_EQ(closed["success"], true) << closed;
    // A second close of the same case is refused even with a different disposition, so the first
    // outcome stands.
    EXPECT_EQ(call("closeEmergencyVisitAction", {{"visitId", visit}, {"disposition", "DIED"}}, desk_token)["error"],
              "This emergency case has already been closed.");
    EXPECT_TRUE(cases().empty());

    const Json second = reg({{"triagePriority", "RED"}, {"chiefComplaint", "Shock"}});
    const std::string patient = second["data"]["patientId"].get<std::string>();
    const Json unit = call("createCriticalCareUnitAction", {{"unit_name", "ICU"}, {"unit_type", "ICU"}}, desk_token);
    const std::string unit_id = unit["data"]["id"].get<std::string>();
    // The ICU bed must exist before the admission, which names it by bed_number.
    ASSERT_EQ(call("addCriticalCareUnitBedAction", {{"unitId", unit_id}, {"bed_number", "ICU-01"}}, desk_token)["success"],
              true);
    const Json admitted = call("admitCriticalCarePatientAction",
                               {{"patient_id", patient}, {"unit_id", unit_id}, {"bed_number", "ICU-01"},
                                {"initial_diagnosis", "Septic shock"}},
                               desk_token);
    ASSERT_EQ(admitted["success"], true) << admitted;
    // Admitting the temporary patient to critical care ends their open emergency visit, marking it
    // DISCHARGED with disposition ADMITTED_CRITICAL_CARE.
    EXPECT_EQ(scalar("SELECT status || ':' || disposition FROM patient_visits WHERE id = $1",
                     db::Params(second["data"]["visit"]["id"].get<std::string>())),
              "DISCHARGED:ADMITTED_CRITICAL_CARE");
    EXPECT_TRUE(cases().empty());

    const Json third = reg({{"triagePriority", "YELLOW"}, {"chiefComplaint", "Right iliac fossa pain"}});
    // A ward admission for the third arrival likewise ends its visit with ADMITTED_IPD, leaving
    // the case list empty again.
    const Json ward = call("createIpdAdmissionAction",
                           {{"patientId", third["data"]["patientId"]}, {"provisionalDiagnosis", "Acute appendicitis"}},
                           desk_token);
    ASSERT_EQ(ward["success"], true) << ward;
    EXPECT_EQ(scalar("SELECT status || ':' || disposition FROM patient_visits WHERE id = $1",
                     db::Params(third["data"]["visit"]["id"].get<std::string>())),
              "DISCHARGED:ADMITTED_IPD");
    EXPECT_TRUE(cases().empty());
}

TEST_F(Emergency, TwentySimultaneousArrivalsGetTheirOwnIdentifiersAndVisitNumbers) {
    std::vector<Json> answers(20);
    std::vector<std::thread> desks;
    for (std::size_t i = 0; i < answers.size(); ++i)
        desks.emplace_back([&, i] { answers[i] = reg({{"triagePriority", "RED"}, {"chiefComplaint", "Bus crash"}}); });
    for (auto& t : desks) t.join();
    std::set<std::string> numbers;
    for (const auto& a : answers) {
        ASSERT_EQ(a["success"], true) << a;
        numbers.insert(a["data"]["visit"]["visit_number"].get<std::string>());
    }
    // The set drops duplicates, so twenty entries means every concurrent registration received a
    // distinct visit number.
    EXPECT_EQ(numbers.size(), 20u);
    // This counts every temporary patient in the table, so it relies on these twenty being the
    // only ones.
    EXPECT_EQ(count("SELECT count(DISTINCT temp_identifier) FROM patients WHERE is_temporary"), 20);
}

}  // namespace
}  // namespace vhms::test
