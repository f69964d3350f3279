/*
 * Exercises the unified patient intake action end to end against a database. Each test drives it
 * through the fixture's call helper with the front-desk token unless another is given, then checks
 * the JSON reply and, through the owner connection, the rows it wrote. Refusals must come back as
 * a success:false envelope with a single error text and must leave the patient and episode tables
 * unchanged. Other tests cover code counters, idempotent retries keyed by requestId, existing
 * patients, organisation scoping of referenced ids, session-derived ownership, server-side
 * concession arithmetic and unique identity numbers.
 */
#include <regex>
#include <thread>

#include "integration/patients_support.hpp"

namespace vhms::test {
namespace {

// Adds an intake shortcut and two row counters on top of the patient fixture; the counters are how
// tests prove that a refused or repeated intake added nothing.
class PatientIntake : public PatientFixture {
protected:
    Json intake(const Json& args, const std::string& token = "") {
        // An empty token means the desk session, so a caller wanting no valid session must pass a
        // non-empty dummy instead, as the first test does.
        return call("createUnifiedPatientIntakeAction", args, token.empty() ? desk : token);
    }
    long patients() { return owner_count("SELECT count(*) FROM patients"); }
    long episodes() { return owner_count("SELECT count(*) FROM patient_care_episodes"); }
};

// Shared valid demographics; the phone is a full 11-digit mobile number so it passes the phone
// check.
const Json kRahim = {{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}, {"gender", "MALE"}};

// Several cases stack faults (IPD and critical care with a bad time, critical care with a bad
// time, a short name with a bad phone) and expect only the first-checked one back; the rest carry
// a single fault, so the list also shows the order in which the desk validates.
TEST_F(PatientIntake, RefusesInTheDesksOrderBeforeWritingAnything) {
    const std::string nurse = svc->staff_token("nurse");
    struct Case {
        const char* label;
        Json args;
        std::string token;
        std::string error;
    } cases[] = {
        {"no session", {{"patient", kRahim}}, "", "401 Unauthorized: Valid hospital session required."},
        {"no permission", {{"patient", kRahim}}, nurse, "403 Forbidden: Missing required permission [patients.create]"},
        {"ipd without bed, every later fault too",
         {{"services", {{"ipd", {{"enabled", true}}}, {"criticalCare", {{"enabled", true}}}}},
          {"encounterAt", "not a time"}},
         desk, "IPD admission requires an available bed or cabin."},
        {"critical care without bed",
         {{"services", {{"criticalCare", {{"enabled", true}, {"unitId", "u"}}}}}, {"encounterAt", "not a time"}}, desk,
         "Critical Care admission requires a unit and bed."},
        {"bad encounter time", {{"encounterAt", "31/12/2026 10:00"}}, desk, "Invalid admission/encounter date and time."},
        {"no demographics", Json::object(), desk, "Patient demographic data is required for a new registration."},
        {"short name", {{"patient", {{"fullName", " R "}, {"phone", "nope"}}}}, desk, "Patient full name is required."},
        {"ten-digit phone starting with 0", {{"patient", {{"fullName", "Rahim"}, {"phone", "0171234567"}}}}, desk,
         "A valid 11-digit Bangladeshi mobile number is required."},
        {"bad concession", {{"patient", kRahim}, {"admissionDiscountPercentage", 3}}, desk,
         "অ্যাডমিশন ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (Admission discount percentage must be between 5% and 60%)."},
        {"wrong type", {{"patient", {{"fullName", 7}}}}, desk, "Invalid argument fullName: expected text"},
    };
    for (const auto& c : cases) {
        // An empty case token is sent as "-" so the helper does not swap in the desk token; that
        // bogus token is what earns the 401.
        const Json r = intake(c.args, c.token.empty() ? std::string("-") : c.token);
        EXPECT_EQ(r, Json({{"success", false}, {"error", c.error}})) << c.label;
    }
    // None of the refusals, including those that got past authorisation, left a patient or episode
    // row behind.
    EXPECT_EQ(patients(), 0);
    EXPECT_EQ(episodes(), 0);
}

TEST_F(PatientIntake, RegistersANewPatientWithAnOpdEncounterInOneStep) {
    const std::string dept = add_department("Medicine");
    const std::string doctor = add_doctor("Dr. Ayesha Rahman", 500);
    // A padded name and address, a phone with +880 prefix and punctuation, and a spaced NID
    // exercise the input normalisation checked below.
    const Json r = intake({{"patient",
                            {{"fullName", "  Nusrat Jahan "}, {"phone", "+880 1912-345678"}, {"gender", "FEMALE"},
                             {"dob", "1996-11-20"}, {"bloodGroup", "A+"}, {"maritalStatus", "SINGLE"},
                             {"nid", "1996 2695 4123 45678"}, {"nid_or_birth_cert", "1996 2695 4123 45678"},
                             {"address", " Mirpur 10, Dhaka "}, {"emergencyName", "Jahangir Alam"},
                             {"emergencyPhone", "01911-000020"}, {"emergencyRelation", "Father"}}},
                           {"encounterAt", "2026-01-05T15:30:00+06:00"},
                           {"services", {{"opd", {{"enabled", true}, {"departmentId", dept}, {"doctorId", doctor},
                                                  {"chiefComplaint", "Fever for 3 days"}, {"priority", "URGENT"}}}}}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& d = r["data"];
    const Json& p = d["patient"];
    EXPECT_EQ(p["full_name"], "Nusrat Jahan");
    EXPECT_EQ(p["phone"], "+880 1912-345678");
    // The raw phone is kept as typed, while the normalised copy replaces the 880 country code with
    // a leading 0 and strips spaces and hyphens: "+880 1912-345678" becomes "01912345678".
    EXPECT_EQ(p["normalized_phone"], "01912345678");
    EXPECT_EQ(p["emergency_contact_phone"], "01911000020");
    // The patient row keeps the NID with its spaces; the identification row checked further down
    // stores digits only.
    EXPECT_EQ(p["nid"], "1996 2695 4123 45678");
    EXPECT_EQ(p["nid_or_birth_cert"], "1996 2695 4123 45678");
    EXPECT_EQ(p["created_by"].is_string(), true);
    // Every counter starts at 0001 for the first registration in a fresh organisation.
    EXPECT_TRUE(std::regex_match(p["patient_code"].get<std::string>(), std::regex(R"(P-20\d\d-0001)"))) << p;
    EXPECT_TRUE(std::regex_match(p["registration_serial"].get<std::string>(), std::regex(R"(VH-\d{6}-0001)"))) << p;
    EXPECT_TRUE(std::regex_match(d["episodeNumber"].get<std::string>(), std::regex(R"(EP-\d{6}-0001)"))) << d;
    EXPECT_TRUE(std::regex_match(d["opdVisitNumber"].get<std::string>(), std::regex(R"(OPD-\d{6}-0001)"))) << d;
    // The +06:00 local time comes back as UTC with milliseconds, six hours earlier: 15:30 becomes
    // 09:30.
    EXPECT_EQ(d["encounterAt"], "2026-01-05T09:30:00.000Z");
    // Only OPD was enabled, so the IPD and critical-care ids stay null.
    for (const char* absent : {"ipdVisitId", "ipdAssignmentId", "criticalCareAdmissionId", "criticalCareVisitId"})
        EXPECT_TRUE(d[absent].is_null()) << absent;

    auto owner = svc->database().owner();
    // The last selected column is a boolean comparing the stored admission time with the UTC
    // instant, read back by boolean(7).
    const auto visit = owner.exec(
        "SELECT visit_type, status, priority, chief_complaint, doctor_id::text, department_id::text, episode_id::text, "
        " admitted_at = timestamptz '2026-01-05 09:30:00+00' FROM patient_visits WHERE id = $1::uuid",
        db::Params(d["opdVisitId"].get<std::string>()));
    ASSERT_EQ(visit.size(), 1);
    EXPECT_EQ(visit[0].str(0), "OPD");
    EXPECT_EQ(visit[0].str(1), "ACTIVE");
    EXPECT_EQ(visit[0].str(2), "URGENT");
    EXPECT_EQ(visit[0].str(3), "Fever for 3 days");
    EXPECT_EQ(visit[0].str(4), doctor);
    EXPECT_EQ(visit[0].str(5), dept);
    EXPECT_EQ(visit[0].str(6), d["episodeId"]);
    EXPECT_TRUE(visit[0].boolean(7));

    const std::string id = p["id"];
    // Spaces are stripped when the NID is copied into patient_identifications.
    EXPECT_EQ(owner.exec("SELECT id_number FROM patient_identifications WHERE patient_id = $1::uuid AND id_type = 'NID'",
                         db::Params(id))[0].str(0),
              "19962695412345678");
    EXPECT_EQ(owner.exec("SELECT street_address FROM patient_addresses WHERE patient_id = $1::uuid", db::Params(id))[0].str(0),
              "Mirpur 10, Dhaka");
    const auto contact = owner.exec("SELECT contact_name, relationship, phone FROM patient_contacts WHERE patient_id = $1::uuid",
                                    db::Params(id));
    EXPECT_EQ(contact[0].str(0) + "|" + contact[0].str(1) + "|" + contact[0].str(2), "Jahangir Alam|Father|01911000020");
    // Ordering by entity_type gives the three rows a fixed order; SECURITY_IAM rows are left out
    // of the comparison.
    const auto audit = owner.exec("SELECT string_agg(module || '/' || action || '/' || entity_type, ',' ORDER BY entity_type) "
                                  "FROM audit_logs WHERE module <> 'SECURITY_IAM'");
    EXPECT_EQ(audit[0].str(0), "PATIENT/CREATE/patient,PATIENT/CREATE/patient_care_episode,APPOINTMENT/CREATE/visit");

    // The next registration takes the next numbers of each counter.
    const Json second = intake({{"patient", {{"fullName", "Tanvir Hasan"}, {"phone", "01312345678"}}},
                                {"services", {{"opd", {{"enabled", true}}}}}});
    ASSERT_EQ(second["success"], true) << second;
    // A doctorless OPD service is still accepted, and the patient code, visit and episode counters
    // each move to 0002.
    EXPECT_TRUE(second["data"]["patient"]["patient_code"].get<std::string>().ends_with("-0002"));
    EXPECT_TRUE(second["data"]["opdVisitNumber"].get<std::string>().ends_with("-0002"));
    EXPECT_TRUE(second["data"]["episodeNumber"].get<std::string>().ends_with("-0002"));
}

// The same requestId is replayed once in sequence and then three times concurrently, and every
// reply must match the first intake's result without anything being written again.
TEST_F(PatientIntake, ARetriedSubmissionReturnsThePatientItRegistered) {
    const std::string doctor = add_doctor("Dr. Ayesha Rahman", 500);
    const std::string request = "3f6b1c2d-4e5f-4a7b-8c9d-0e1f2a3b4c5d";
    const Json args = {{"patient", kRahim},
                       {"services", {{"opd", {{"enabled", true}, {"doctorId", doctor}}}}},
                       {"requestId", request}};
    const Json first = intake(args);
    ASSERT_EQ(first["success"], true) << first;
    std::vector<std::thread> copies;
    // results is sized before any thread starts and never resized, so each lambda's reference into
    // it stays valid while the threads run.
    std::vector<Json> results(3);
    for (auto& result : results) copies.emplace_back([&] { result = intake(args); });
    for (auto& t : copies) t.join();
    for (const auto& again : results) {
        ASSERT_EQ(again["success"], true) << again;
        for (const char* field : {"episodeId", "episodeNumber", "opdVisitId", "opdVisitNumber", "encounterAt"})
            EXPECT_EQ(again["data"][field], first["data"][field]) << field;
        EXPECT_EQ(again["data"]["patient"]["id"], first["data"]["patient"]["id"]);
    }
    // One patient, episode, visit and patient audit row remain despite four submissions.
    EXPECT_EQ(patients(), 1);
    EXPECT_EQ(episodes(), 1);
    EXPECT_EQ(owner_count("SELECT count(*) FROM patient_visits"), 1);
    EXPECT_EQ(owner_count("SELECT count(*) FROM audit_logs WHERE entity_type = 'patient'"), 1);

    // Reusing the request id for a different patient is refused rather than replayed.
    const Json other = register_patient({{"fullName", "Karim Hossain"}, {"phone", "01812345678"}});
    EXPECT_EQ(intake({{"existingPatientId", other["id"]}, {"requestId", request}})["error"],
              "This request was already used for another intake.");
}

// Passing existingPatientId together with demographics identical to the stored patient still
// succeeds, so no duplicate screening runs; a second episode is opened for the same patient.
TEST_F(PatientIntake, AnExistingPatientGetsAnEpisodeAndVisitWithoutScreening) {
    const Json rahim = register_patient(kRahim);
    const Json r = intake({{"existingPatientId", rahim["id"]}, {"patient", kRahim},
                           {"services", {{"opd", {{"enabled", true}}}}}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["patient"]["id"], rahim["id"]);
    EXPECT_EQ(patients(), 1);
    EXPECT_EQ(episodes(), 2);

    const std::string foreign = token_in(kOtherOrg, "receptionist");
    const Json outsider = register_patient({{"fullName", "Other Patient"}, {"phone", "01812345678"}}, foreign);
    auto owner = svc->database().owner();
    const std::string deleted = register_patient({{"fullName", "Gone Patient"}, {"phone", "01512345678"}})["id"];
    // The soft-delete flag is set directly through the owner connection.
    owner.exec("UPDATE patients SET is_deleted = true WHERE id = $1::uuid", db::Params(deleted));
    // Four ids that must all fail with the same text: a well-formed but unknown UUID, another
    // organisation's patient, a soft-deleted patient and a malformed string.
    for (const std::string& id : {std::string("d0000000-0000-4000-8000-00000000dead"), outsider["id"].get<std::string>(),
                                 deleted, std::string("not-a-uuid")}) {
        EXPECT_EQ(intake({{"existingPatientId", id}})["error"],
                  "The selected patient no longer exists in this hospital organization.")
            << id;
    }
}

// Each case points one referenced id at a row that is foreign, inactive, unknown or not a UUID,
// and expects the matching unavailable message with no patient written.
TEST_F(PatientIntake, ReferencedIdsMustBeActiveRowsOfTheSessionsOrganisation) {
    const std::string doctor = add_doctor("Dr. Own", 500);
    const std::string dept = add_department("Medicine");
    const std::string foreign_doctor = add_doctor("Dr. Elsewhere", 500, kOtherOrg);
    const std::string foreign_dept = add_department("Medicine", kOtherOrg);
    const std::string retired_doctor = add_doctor("Dr. Retired", 500, hospital_organization_id(), false);
    const std::string doctor_text = "Selected doctor is inactive or unavailable.";
    const std::string dept_text = "Selected department is inactive or unavailable.";
    struct Case {
        Json opd;
        std::optional<std::string> referral_agent;
        std::string error;
    } cases[] = {
        {{{"doctorId", foreign_doctor}, {"departmentId", dept}}, {}, doctor_text},
        {{{"doctorId", retired_doctor}}, {}, doctor_text},
        {{{"doctorId", "builtin-doc-1"}}, {}, doctor_text},
        {{{"doctorId", doctor}, {"departmentId", foreign_dept}}, {}, dept_text},
        {{{"doctorId", doctor}, {"departmentId", "builtin-dept-1"}}, {}, dept_text},
        {{{"doctorId", doctor}}, "d0000000-0000-4000-8000-00000000a9e7",
         "Selected referral agent is inactive or unavailable."},
    };
    for (const auto& c : cases) {
        Json opd = c.opd;
        opd["enabled"] = true;
        Json args = {{"patient", kRahim}, {"services", {{"opd", opd}}}};
        // referralAgentId is set only for the one case that tests it, so the other cases fail on
        // the doctor or the department alone.
        if (c.referral_agent) args["referralAgentId"] = *c.referral_agent;
        EXPECT_EQ(intake(args), Json({{"success", false}, {"error", c.error}})) << c.opd;
    }
    EXPECT_EQ(patients(), 0);
}

// organization_id, user_id and a nested p_request passed in the arguments are ignored; the stored
// patient takes its organisation and creator from the session.
TEST_F(PatientIntake, OrganisationAndUserComeFromTheSession) {
    const Json r = intake({{"patient", kRahim},
                           {"organization_id", kOtherOrg},
                           {"user_id", "d0000000-0000-4000-8000-0000000000aa"},
                           {"p_request", {{"organization_id", kOtherOrg}}}});
    ASSERT_EQ(r["success"], true) << r;
    auto owner = svc->database().owner();
    // Only one patient exists, so the cross join pairs it with the receptionist user and compares
    // created_by with that user's id.
    const auto row = owner.exec(
        "SELECT p.organization_id::text, p.created_by = u.id FROM patients p, auth_users u "
        "WHERE u.email LIKE 'receptionist%'");
    EXPECT_EQ(row[0].str(0), hospital_organization_id());
    EXPECT_TRUE(row[0].boolean(1));
}

// With the doctor's 500 as the only initial charge: 10% gives 50 and the conflicting 9999 amount
// is ignored; the alternative key admissionDiscountPercent at 60% gives 300; 250.6 is stored as
// 251; 500 equals the charge and passes; 501 exceeds it; and with no service the charge is 0, so
// 100 is refused.
TEST_F(PatientIntake, TheConcessionIsRecomputedFromTheServersCharges) {
    const std::string doctor = add_doctor("Dr. Own", 500);
    const Json opd = {{"opd", {{"enabled", true}, {"doctorId", doctor}}}};
    const std::string too_much = "The admission concession cannot exceed the initial charges of the selected services.";
    struct Case {
        Json args;
        std::optional<double> stored_amount;  // nullopt: refused with `error`
        std::string error;
    } cases[] = {
        {{{"services", opd}, {"admissionDiscountPercentage", 10}, {"admissionDiscountAmount", 9999}}, 50, ""},
        {{{"services", opd}, {"admissionDiscountPercent", 60}}, 300, ""},
        {{{"services", opd}, {"admissionDiscountAmount", 250.6}}, 251, ""},
        {{{"services", opd}, {"admissionDiscountAmount", 500}}, 500, ""},
        {{{"services", opd}, {"admissionDiscountAmount", 501}}, std::nullopt, too_much},
        {{{"admissionDiscountAmount", 100}}, std::nullopt, too_much},
        {{{"services", opd}, {"admissionDiscountPercentage", 3}}, std::nullopt,
         "অ্যাডমিশন ডিসকাউন্ট ৫% থেকে ৬০% এর মধ্যে হতে হবে (Admission discount percentage must be between 5% and 60%)."},
        {{{"services", opd}, {"admissionDiscountAmount", -1}}, std::nullopt, "অ্যাডমিশন ডিসকাউন্ট ঋণাত্মক হতে পারবে না।"},
    };
    int n = 0;
    for (const auto& c : cases) {
        Json args = c.args;
        // Names and phones 01712345601 to 01712345608 differ per case, and the duplicate warning
        // is bypassed as well, so cases cannot collide with one another.
        args["patient"] = {{"fullName", "Patient " + std::to_string(++n)}, {"phone", "0171234560" + std::to_string(n)}};
        args["admissionDiscountReason"] = "Staff family";
        args["bypassDuplicateWarning"] = true;
        const Json r = intake(args);
        // Refused cases check only the error text.
        if (!c.stored_amount) {
            EXPECT_EQ(r["error"], c.error) << c.args;
            continue;
        }
        ASSERT_EQ(r["success"], true) << r;
        const auto row = svc->database().owner().exec(
            "SELECT admission_discount_amount::float8, admission_discount_reason FROM patient_care_episodes "
            "WHERE id = $1::uuid",
            db::Params(r["data"]["episodeId"].get<std::string>()));
        // The amount is read back as float8 text and compared as a double.
        EXPECT_DOUBLE_EQ(std::stod(row[0].str(0)), *c.stored_amount) << c.args;
        EXPECT_EQ(row[0].str(1), "Staff family");
    }
}

// The stored NID and the new one differ only by hyphens, so matching is on digits alone, and
// bypassDuplicateWarning does not lift this check.
TEST_F(PatientIntake, NoSecondLivingPatientWithTheSameIdentityNumber) {
    register_patient({{"fullName", "Abdul Karim"}, {"phone", "01511000003"}, {"nid", "1990123456"}});
    // Even with the warning overridden: the identity number stays unique.
    const Json r = intake({{"patient", {{"fullName", "Someone Else"}, {"phone", "01611000004"}, {"nid", "1990-123-456"}}},
                           {"bypassDuplicateWarning", true}});
    EXPECT_EQ(r, Json({{"success", false},
                       {"error", "This National ID (NID) / Birth Certificate number is already registered for another "
                                 "patient in this hospital."}}));
    EXPECT_EQ(patients(), 1);
}

}  // namespace
}  // namespace vhms::test
