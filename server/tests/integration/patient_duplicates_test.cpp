/*
 * Integration tests for duplicate detection in the unified patient intake action. SetUp registers
 * one reference patient, and each test sends near-copies of it to see which are refused with a
 * graded duplicateWarning, which register, and what an override records. try_register sends only
 * the patient section and never the bypass flag, so a detected duplicate always comes back as a
 * refusal. Tests also use the owner database connection directly to soft-delete the reference row
 * and to read audit_logs.
 */
#include "integration/patients_support.hpp"

namespace vhms::test {
namespace {

// The reference patient carries a phone, a date of birth, an identification number and an
// emergency contact phone, so each duplicate signal tested below has something to match.
class PatientDuplicates : public PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        // Once the base fixture has skipped the test, no reference patient is registered.
        if (IsSkipped()) return;
        rahim = register_patient({{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}, {"dob", "1985-03-12"},
                                  {"nid", "1990123456"}, {"emergencyName", "Fatema Begum"},
                                  {"emergencyPhone", "01811000001"}});
    }

    // Without bypassDuplicateWarning, a detected duplicate is refused rather than registered,
    // which is what these tests inspect.
    Json try_register(const Json& patient) {
        return call("createUnifiedPatientIntakeAction", {{"patient", patient}});
    }

    // Reply of the reference registration; its id and patient_code are what each warning must
    // point back to.
    Json rahim;
};

TEST_F(PatientDuplicates, GradesTheEvidenceAndStopsOnlyStrongMatches) {
    // Secondary reason for a phone match with an unrelated name; it only appears next to a
    // stronger identification-number match.
    const std::string shared = "Shared mobile number: 01712345678 (family or guardian sharing)";
    // The reason quotes the stored phone and name, not the spelling the submission used.
    const std::string same_name = "Same phone (01712345678) with matching patient name (Md. Rahim Uddin)";
    // One submission and the verdict it should get; signal and reasons are only checked for
    // refused cases.
    struct Case {
        const char* label;
        Json patient;
        std::string confidence;  // "LOW" and "NONE" register the patient
        std::string signal;
        std::vector<std::string> reasons;
    } cases[] = {
        {"same phone, similar name", {{"fullName", "MD RAHIM UDDIN"}, {"phone", "01712345678"}}, "HIGH",
         "HIGH: Same Phone + High Name Similarity", {same_name}},
        {"same phone typed with the country code, similar name",
         {{"fullName", "Rahim Uddin Md"}, {"phone", "+880 1712-345678"}}, "HIGH",
         "HIGH: Same Phone + High Name Similarity",
         {"Same phone (01712345678) with matching patient name (Md. Rahim Uddin)"}},
        {"same phone and date of birth, identical name",
         {{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}, {"dob", "1985-03-12"}}, "MEDIUM",
         "MEDIUM: Same Phone + Same Date of Birth",
         {"Same phone number (01712345678) and exact Date of Birth (1985-03-12)"}},
        {"only the emergency contact phone matches",
         {{"fullName", "Md Rahim Uddin"}, {"phone", "01999999999"}, {"emergencyPhone", "+8801811000001"}}, "HIGH",
         "HIGH: Same Phone + High Name Similarity", {same_name}},
        {"identity number typed with blanks and hyphens",
         {{"fullName", "Karim"}, {"phone", "01999999998"}, {"nid", " 1990-123 456 "}}, "HIGH", "HIGH: Exact NID",
         {"Exact National ID (NID) match: 1990123456"}},
        {"identity number and phone: listed once, both reasons",
         {{"fullName", "Karim"}, {"phone", "01712345678"}, {"nid", "1990123456"}}, "HIGH", "HIGH: Exact NID",
         {"Exact National ID (NID) match: 1990123456", shared}},
        {"same phone, dissimilar name", {{"fullName", "Karim"}, {"phone", "01712345678"}}, "LOW", "", {}},
        {"same date of birth only", {{"fullName", "Md. Rahim Uddin"}, {"phone", "01999999997"}, {"dob", "1985-03-12"}},
         "NONE", "", {}},
    };
    // Refused cases register nothing, and the two registering cases come last, so while any
    // refused case runs the reference patient is the only record that could match.
    for (const auto& c : cases) {
        const Json r = try_register(c.patient);
        // LOW and NONE are only checked for a successful registration; their warning fields are
        // not inspected.
        if (c.confidence == "LOW" || c.confidence == "NONE") {
            EXPECT_EQ(r["success"], true) << c.label << r;
            continue;
        }
        // A failed ASSERT ends the whole test, not just this case, because the fields below would
        // otherwise be read from a success reply.
        ASSERT_EQ(r["success"], false) << c.label << r;
        EXPECT_EQ(r["error"], "Potential duplicate patient detected.") << c.label;
        const Json& w = r["duplicateWarning"];
        EXPECT_EQ(w["hasDuplicate"], true) << c.label;
        EXPECT_EQ(w["confidence"], c.confidence) << c.label;
        // Reasons are compared as an ordered array, so a missing, extra or reordered reason fails;
        // the NID case expects the NID reason before the shared-phone one.
        EXPECT_EQ(w["reasons"], Json(c.reasons)) << c.label;
        // The reference patient must be listed once even when several signals, such as NID and
        // phone, point at it.
        ASSERT_EQ(w["matchedPatients"].size(), 1u) << c.label << w;
        const Json& m = w["matchedPatients"][0];
        EXPECT_EQ(m["id"], rahim["id"]) << c.label;
        EXPECT_EQ(m["matchSignal"], c.signal) << c.label;
        EXPECT_EQ(m["patient_code"], rahim["patient_code"]) << c.label;
        // The matched entry carries the stored date of birth even for submissions that sent none.
        EXPECT_EQ(m["dob"], "1985-03-12") << c.label;
    }
}

TEST_F(PatientDuplicates, DeletedPatientsMatchOnlyThroughTheirIdentificationRow) {
    // Marks the reference row deleted directly in the database, outside the service.
    svc->database().owner().exec("UPDATE patients SET is_deleted = true WHERE id = $1::uuid",
                                 db::Params(rahim["id"].get<std::string>()));
    // The same name and phone now register, so a deleted patient is no longer matched on them.
    EXPECT_EQ(try_register({{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}})["success"], true);
    // A different phone with the same identification number is still refused, and the warning
    // names the deleted patient under the Exact NID signal.
    const Json r = try_register({{"fullName", "Md. Rahim Uddin"}, {"phone", "01812345678"}, {"nid", "1990123456"}});
    ASSERT_EQ(r["success"], false) << r;
    EXPECT_EQ(r["duplicateWarning"]["matchedPatients"][0]["id"], rahim["id"]);
    EXPECT_EQ(r["duplicateWarning"]["matchedPatients"][0]["matchSignal"], "HIGH: Exact NID");
}

TEST_F(PatientDuplicates, TheOverrideRegistersAndRecordsWhoOverrodeWhat) {
    const Json twin = {{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}, {"dob", "1985-03-12"}};
    // Same phone and date of birth make a MEDIUM match, which is refused without the bypass.
    ASSERT_EQ(try_register(twin)["success"], false);
    // Repeating the submission with bypassDuplicateWarning set registers the patient despite the
    // warning.
    const Json r = call("createUnifiedPatientIntakeAction", {{"patient", twin}, {"bypassDuplicateWarning", true}});
    ASSERT_EQ(r["success"], true) << r;
    const std::string new_id = r["data"]["patient"]["id"];
    auto owner = svc->database().owner();
    const auto audit = owner.exec(
        "SELECT a.entity_id, u.email, a.old_values, a.new_values FROM audit_logs a JOIN auth_users u ON u.id = a.user_id "
        "WHERE a.action = 'OVERRIDE' AND a.entity_type = 'duplicate_warning'");
    // Exactly one OVERRIDE row of entity type duplicate_warning, joined to the user who made the
    // call.
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].str(0), new_id);
    // The default caller's account email begins with "receptionist", which identifies who
    // overrode.
    EXPECT_TRUE(audit[0].str(1).starts_with("receptionist"));
    // old_values holds the warning that was overridden and new_values the id of the patient it let
    // through.
    const Json overridden = Json::parse(audit[0].str(2));
    EXPECT_EQ(overridden["confidence"], "MEDIUM");
    EXPECT_EQ(overridden["matchedPatients"][0]["id"], rahim["id"]);
    EXPECT_EQ(Json::parse(audit[0].str(3))["patient_id"], new_id);

    // Nothing to override: no override record.
    ASSERT_EQ(call("createUnifiedPatientIntakeAction",
                   {{"patient", {{"fullName", "Tanvir Hasan"}, {"phone", "01312345678"}}}, {"bypassDuplicateWarning", true}})
                  ["success"],
              true);
    // Still one: a bypass on a submission with nothing to warn about adds no OVERRIDE row.
    EXPECT_EQ(owner_count("SELECT count(*) FROM audit_logs WHERE action = 'OVERRIDE'"), 1);
}

TEST_F(PatientDuplicates, OtherOrganisationsPatientsAreNeverCandidates) {
    // A receptionist token in the other organisation.
    const std::string foreign = token_in(kOtherOrg, "receptionist");
    // Every identifying field of the reference patient is sent, yet the intake registers because
    // the reference patient belongs to the caller's organisation only.
    const Json r = call("createUnifiedPatientIntakeAction",
                        {{"patient", {{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}, {"nid", "1990123456"},
                                      {"dob", "1985-03-12"}}}},
                        foreign);
    EXPECT_EQ(r["success"], true) << r;
}

}  // namespace
}  // namespace vhms::test
