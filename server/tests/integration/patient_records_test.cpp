/*
 * Integration tests for editing a registered patient through updatePatientAction. SetUp registers
 * one patient, and every test edits that record. edit() fills in the required identifier, name and
 * phone, then sends the change as the administrator. companions() reads the identification,
 * address and emergency-contact rows straight from the database through the owner connection.
 * Together they check how input is cleaned, that each companion row is changed rather than added
 * to, the order in which refusals are checked, and duplicate identity screening.
 */
#include "integration/patients_support.hpp"

namespace vhms::test {
namespace {

class PatientRecords : public PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        // The base SetUp skips the test when there is no database and then leaves svc unset, so
        // stop before registering anything.
        if (IsSkipped()) return;
        rahim = register_patient({{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}, {"gender", "MALE"},
                                  {"age", 40}, {"guardianName", "Abdul Uddin"}});
        // The registered patient's uuid, kept as text, is the target of every edit and companion
        // query below.
        id = rahim["id"];
    }

    // patientId is always overwritten with the fixture patient. The current name and phone are
    // filled in when missing because the update refuses a request without them. An empty token
    // means the administrator session.
    Json edit(Json fields, const std::string& token = "") {
        fields["patientId"] = id;
        if (!fields.contains("fullName")) fields["fullName"] = "Md. Rahim Uddin";
        if (!fields.contains("phone")) fields["phone"] = "01712345678";
        return call("updatePatientAction", fields, token.empty() ? admin : token);
    }

    // Results come out in a fixed group order: identification rows, then addresses, then primary
    // emergency contacts. Each row is flattened to colon-joined text so a test can compare the
    // whole set at once. The order inside one group is whatever the database returns.
    std::vector<std::string> companions() {
        auto owner = svc->database().owner();
        std::vector<std::string> out;
        for (const char* sql : {"SELECT id_type || ':' || id_number || ':' || is_verified FROM patient_identifications "
                                "WHERE patient_id = $1::uuid",
                                "SELECT address_type || ':' || coalesce(street_address, '') FROM patient_addresses "
                                "WHERE patient_id = $1::uuid",
                                "SELECT contact_name || ':' || relationship || ':' || phone FROM patient_contacts "
                                "WHERE patient_id = $1::uuid AND is_primary_emergency"}) {
            // $1 is bound to the patient id and cast to uuid inside each query.
            const auto r = owner.exec(sql, db::Params(id));
            for (int i = 0; i < r.size(); ++i) out.push_back(r[i].str(0));
        }
        return out;
    }

    Json rahim;
    std::string id;
};

// The NID is trimmed but kept as typed on the patient, while its identification row stores only
// the digits, for example " 1234-5678 90123 " becomes "1234567890123". The emergency phone "+880
// 1811-000001" is normalised to "01811000001", and the relation becomes Guardian when none is
// given.
TEST_F(PatientRecords, CompanionRowsAreUpdatedInPlace) {
    Json r = edit({{"nid", " 1234-5678 90123 "}, {"address", " Dhanmondi 27 "}, {"emergencyName", "Fatema Begum"},
                   {"emergencyPhone", "+880 1811-000001"}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["patient"]["nid"], "1234-5678 90123");
    EXPECT_EQ(r["data"]["patient"]["nid_or_birth_cert"], "1234-5678 90123");
    EXPECT_EQ(r["data"]["patient"]["emergency_contact_phone"], "01811000001");
    EXPECT_EQ(companions(), (std::vector<std::string>{"NID:1234567890123:false", "PRESENT:Dhanmondi 27",
                                                      "Fatema Begum:Guardian:01811000001"}));

    // The second edit still leaves exactly one row of each kind, so the rows are rewritten in
    // place. No emergency phone is sent this time, so the contact's phone ends up empty.
    r = edit({{"nid", "19901234567890123"}, {"address", "Mirpur 10"}, {"emergencyName", "Karim Uddin"},
              {"emergencyRelation", "Brother"}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(companions(), (std::vector<std::string>{"NID:19901234567890123:false", "PRESENT:Mirpur 10",
                                                      "Karim Uddin:Brother:"}));

    // A cleared number stops matching in duplicate screening; the other rows stay as they were.
    r = edit(Json::object());
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(companions(), (std::vector<std::string>{"PRESENT:Mirpur 10", "Karim Uddin:Brother:"}));
}

// Values sent with spaces are trimmed. The phone is kept as typed but also normalised, and the
// ten-digit alternate phone gets a leading 0. An empty blood group becomes UNKNOWN and a blank
// occupation becomes null. Age and guardian are not sent, so the values from registration remain,
// and the patient code never changes.
TEST_F(PatientRecords, EditingReplacesTheFieldsAndKeepsAgeAndGuardianUnlessGiven) {
    const Json r = edit({{"fullName", "  Rahim Uddin "}, {"phone", " +880 1912-345678 "}, {"alternatePhone", "1812345678"},
                         {"gender", "MALE"}, {"dob", "1985-03-12"}, {"bloodGroup", ""}, {"maritalStatus", "MARRIED"},
                         {"occupation", "  "}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& p = r["data"]["patient"];
    EXPECT_EQ(p["full_name"], "Rahim Uddin");
    EXPECT_EQ(p["phone"], "+880 1912-345678");
    EXPECT_EQ(p["normalized_phone"], "01912345678");
    EXPECT_EQ(p["alternate_phone"], "01812345678");
    EXPECT_EQ(p["blood_group"], "UNKNOWN");
    EXPECT_EQ(p["marital_status"], "MARRIED");
    EXPECT_TRUE(p["occupation"].is_null());
    EXPECT_EQ(p["age"], 40);
    EXPECT_EQ(p["guardian_name"], "Abdul Uddin");
    EXPECT_EQ(p["patient_code"], rahim["patient_code"]);

    // Exactly one PATIENT UPDATE audit row must exist, holding the old and new names and the
    // patient id as entity.
    const auto audit = svc->database().owner().exec(
        "SELECT old_values->>'full_name', new_values->>'full_name', new_values->>'phone', entity_id FROM audit_logs "
        "WHERE module = 'PATIENT' AND action = 'UPDATE' AND entity_type = 'patient'");
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].str(0), "Md. Rahim Uddin");
    EXPECT_EQ(audit[0].str(1), "Rahim Uddin");
    EXPECT_EQ(audit[0].str(2), "+880 1912-345678");
    EXPECT_EQ(audit[0].str(3), id);
}

// Each case breaks more than one rule but expects only the first failure. For example, "short
// name" also has the phone "x", and "bad phone" also has the NID "1". This fixes the check order
// as session, permission, identifier, name, phone, NID and then organisation.
TEST_F(PatientRecords, EditRefusalsComeInOrder) {
    const std::string nurse = svc->staff_token("nurse");
    const std::string foreign = token_in(kOtherOrg, "hospital_administrator");
    const std::string bad_nid =
        "NID / জন্ম নিবন্ধন নম্বরটি সঠিক নয় (১০, ১৩ বা ১৭ ডিজিটের সংখ্যা হতে হবে; ঐচ্ছিক ক্ষেত্র — না থাকলে ফাঁকা রাখুন)।";
    struct Case {
        const char* label;
        Json fields;
        // The token "-" is not empty, so it is sent as is and matches no session.
        std::string token;
        std::string error;
    } cases[] = {
        {"no session", Json::object(), "-", "401 Unauthorized: Valid hospital session required."},
        {"nurse may not edit", Json::object(), nurse, "403 Forbidden: patients.edit or patients.create permission required."},
        {"no id", {{"patientId", ""}}, admin, "Patient identifier is required."},
        {"short name", {{"fullName", "R"}, {"phone", "x"}}, admin, "Patient full name is required (at least 2 characters)."},
        {"bad phone", {{"phone", "01212345678"}, {"nid", "1"}}, admin,
         "A valid 11-digit Bangladeshi mobile number is required (01xxxxxxxxx)."},
        {"eleven-digit NID", {{"nid", "12345678901"}}, admin, bad_nid},
        {"twelve-digit NID", {{"nid", "1234-5678-9012"}}, admin, bad_nid},
        {"another organisation", Json::object(), foreign, "Patient record not found in this hospital organization."},
    };
    for (const auto& c : cases) {
        Json fields = c.fields;
        // Only the "no id" case supplies its own patientId. Every other case targets the fixture
        // patient.
        fields["patientId"] = c.fields.value("patientId", id);
        if (!fields.contains("fullName")) fields["fullName"] = "Md. Rahim Uddin";
        if (!fields.contains("phone")) fields["phone"] = "01712345678";
        EXPECT_EQ(call("updatePatientAction", fields, c.token), Json({{"success", false}, {"error", c.error}})) << c.label;
    }
    // updated_at is unchanged after all eight refusals, which shows none of them wrote to the
    // patient.
    EXPECT_EQ(call("getPatientByIdAction", {{"patientId", id}})["data"]["patient"]["updated_at"], rahim["updated_at"]);
    // The front desk registers patients and so may correct them.
    EXPECT_EQ(edit({{"occupation", "Teacher"}}, desk)["success"], true);
}

// The other patient is registered with screening bypassed, but the edit is screened: "1990 123
// 456" reduces to the same digits as "1990123456" and is refused.
TEST_F(PatientRecords, AnIdentityNumberOfAnotherPatientIsRefused) {
    register_patient({{"fullName", "Fatema Begum"}, {"phone", "01811000001"}, {"nid", "1990123456"}});
    EXPECT_EQ(edit({{"nid", "1990 123 456"}})["error"],
              "This National ID (NID) / Birth Certificate number is already registered for another patient in this "
              "hospital.");
}

}  // namespace
}  // namespace vhms::test
