/*
 * Integration tests for patient lookup: searchPatientsAction, the getPatientsAction directory,
 * getPatientByIdAction and the intake dropdown options. SetUp registers three patients one after
 * another, so the third is the newest and results sorted newest first list them in reverse order.
 * found() runs a search as the front desk and returns the set of names. It also checks that
 * totalCount equals the number of rows returned, so it only fits searches whose results fit on one
 * page. Some tests add hundreds of rows straight into the database to exercise the total's bound
 * and the list caps.
 */
#include <set>

#include "integration/patients_support.hpp"

namespace vhms::test {
namespace {

class PatientSearch : public PatientFixture {
protected:
    void SetUp() override {
        PatientFixture::SetUp();
        // When the base SetUp skipped for lack of a database there is no service to register with.
        if (IsSkipped()) return;
        rahim = register_patient({{"fullName", "Md. Rahim Uddin"}, {"phone", "01712345678"}, {"gender", "MALE"},
                                  {"bloodGroup", "O+"}, {"nid", "1990123456"}});
        fatema = register_patient({{"fullName", "Fatema Begum"}, {"phone", "+880 1811-000001"}, {"gender", "FEMALE"},
                                   {"bloodGroup", "B+"}, {"nid", "19962695412345678"}});
        // The third name holds "_" and "%" so the search can be shown to match them literally
        // rather than as LIKE wildcards.
        karim = register_patient({{"fullName", "Abdul Karim_50%"}, {"phone", "01511000003"}, {"gender", "MALE"},
                                  {"bloodGroup", "B+"}});
    }

    // A set drops order, so cases compare membership only. The totalCount check fails whenever
    // results span more than one page.
    std::set<std::string> found(const Json& args) {
        const Json r = call("searchPatientsAction", args);
        EXPECT_EQ(r["success"], true) << r;
        std::set<std::string> names;
        for (const auto& p : r["data"]["patients"]) names.insert(p["full_name"]);
        EXPECT_EQ(r["data"]["totalCount"], names.size()) << args;
        return names;
    }

    Json rahim, fatema, karim;
};

using Names = std::set<std::string>;

// Matching ignores case and also covers the patient code, the registration serial, a phone prefix,
// a phone typed with a country code, and part of an NID, such as "269541" inside the second
// patient's 17-digit number. Text made only of punctuation cleans to nothing and returns everyone.
TEST_F(PatientSearch, FindsByEveryFieldTheDeskKnows) {
    const std::string code = rahim["patient_code"];
    const std::string serial = fatema["registration_serial"];
    const Names all = {"Md. Rahim Uddin", "Fatema Begum", "Abdul Karim_50%"};
    struct Case {
        std::string query;
        Names want;
    } cases[] = {
        {"rahim", {"Md. Rahim Uddin"}},
        {"BEGUM", {"Fatema Begum"}},
        {"FATEMA BEG", {"Fatema Begum"}},
        {code, {"Md. Rahim Uddin"}},
        {serial, {"Fatema Begum"}},
        {"0171234", {"Md. Rahim Uddin"}},
        {"+880 1712-345678", {"Md. Rahim Uddin"}},  // stored as typed without the country code
        {"01811000001", {"Fatema Begum"}},           // stored as typed with it
        {"1990123456", {"Md. Rahim Uddin"}},
        {"269541", {"Fatema Begum"}},
        {" .,()'\" ", all},  // nothing left after cleaning: no filter
        {"", all},
        {"Md. Rahim", {}},  // the full stop is removed: "Md Rahim" is not in the name
        {"_50", {"Abdul Karim_50%"}},
        {"Rahim_Uddin", {}},  // wildcards are taken literally
        {"nobody", {}},
    };
    // Each query is a separate search, and the failing query text is printed with the mismatch.
    for (const auto& c : cases) EXPECT_EQ(found({{"query", c.query}}), c.want) << c.query;
}

TEST_F(PatientSearch, FiltersPagesAndCaps) {
    EXPECT_EQ(found({{"gender", "FEMALE"}}), Names({"Fatema Begum"}));
    EXPECT_EQ(found({{"bloodGroup", "B+"}}), Names({"Fatema Begum", "Abdul Karim_50%"}));
    EXPECT_EQ(found({{"bloodGroup", "ALL"}, {"gender", "MALE"}}), Names({"Md. Rahim Uddin", "Abdul Karim_50%"}));

    // With three patients and two per page, page 2 holds one row: the first registered, oldest
    // patient, because results run newest first.
    const Json page2 = call("searchPatientsAction", {{"page", 2}, {"pageSize", 2}});
    ASSERT_EQ(page2["success"], true) << page2;
    EXPECT_EQ(page2["data"]["totalCount"], 3);
    EXPECT_EQ(page2["data"]["page"], 2);
    ASSERT_EQ(page2["data"]["patients"].size(), 1u);
    EXPECT_EQ(page2["data"]["patients"][0]["full_name"], "Md. Rahim Uddin");  // the oldest, last

    // countTotal false leaves totalCount null. "b+" as free text matches no one because blood
    // group is only a filter.
    const Json picker = call("searchPatientsAction", {{"query", "b+"}, {"pageSize", 1}, {"countTotal", false}});
    ASSERT_EQ(picker["success"], true) << picker;
    EXPECT_TRUE(picker["data"]["totalCount"].is_null());
    EXPECT_EQ(picker["data"]["patients"].size(), 0u);  // blood groups are filters, not search text
    // Two patients have B+, and with one row per page the newest of them, the third registered,
    // comes first.
    const Json first = call("searchPatientsAction", {{"bloodGroup", "B+"}, {"pageSize", 1}, {"countTotal", false}});
    ASSERT_EQ(first["data"]["patients"].size(), 1u);
    EXPECT_EQ(first["data"]["patients"][0]["full_name"], "Abdul Karim_50%");

    // A page size of 100000 is cut to 100 and page -4 becomes 1. A non-numeric pageSize is refused
    // outright rather than replaced with a default.
    const Json capped = call("searchPatientsAction", {{"pageSize", 100000}, {"page", -4}});
    EXPECT_EQ(capped["data"]["pageSize"], 100);
    EXPECT_EQ(capped["data"]["page"], 1);
    EXPECT_EQ(call("searchPatientsAction", {{"pageSize", "ten"}})["error"],
              "Invalid argument pageSize: expected a whole number");
}

// Counting every patient who shares a common text would read them all: the total stops at 1000
// and says so, while every page can still be reached.
TEST_F(PatientSearch, TheTotalStopsAtItsBoundAndPagingGoesOn) {
    // Bulk rows get created_at values of one day plus g minutes in the past, so "Bulk Zed 1" is
    // the newest bulk row and every bulk row is older than the three patients from SetUp.
    svc->database().owner().exec(
        "INSERT INTO patients (organization_id, patient_code, full_name, phone, normalized_phone, created_at) "
        "SELECT $1, 'BULK-' || g, 'Bulk Zed ' || g, '0170000' || lpad(g::text, 4, '0'), "
        " '0170000' || lpad(g::text, 4, '0'), now() - interval '1 day' - g * interval '1 minute' "
        "FROM generate_series(1, 1010) g",
        db::Params(hospital_organization_id()));
    // Traced with page size 3 and 1010 matching rows: page 1 reports 1000 as capped, and so does
    // page 300 (rows 898 to 900). Page 336 ends at row 1008, so the total rises to 1008 and is
    // still capped because more rows follow. Page 337 reaches the last row and reports the exact
    // 1010. Page 400 is empty and still reports 1010. "bulk zed 100" matches 100 and 1000 to 1009,
    // which is 11 rows, exact.
    const struct {
        const char* query;
        int page;
        Json total, capped;
        std::vector<std::string> names;
    } cases[] = {
        {"bulk zed", 1, 1000, true, {"Bulk Zed 1", "Bulk Zed 2", "Bulk Zed 3"}},
        {"zed", 1, 1000, true, {"Bulk Zed 1", "Bulk Zed 2", "Bulk Zed 3"}},  // the short-text path
        {"bulk zed", 300, 1000, true, {"Bulk Zed 898", "Bulk Zed 899", "Bulk Zed 900"}},
        {"bulk zed", 336, 1008, true, {"Bulk Zed 1006", "Bulk Zed 1007", "Bulk Zed 1008"}},  // counted to the page's end
        {"bulk zed", 337, 1010, false, {"Bulk Zed 1009", "Bulk Zed 1010"}},
        {"bulk zed", 400, 1010, false, {}},
        {"bulk zed 100", 1, 11, false, {"Bulk Zed 100", "Bulk Zed 1000", "Bulk Zed 1001"}},
        {"", 1, 1000, true, {"Abdul Karim_50%", "Fatema Begum", "Md. Rahim Uddin"}},
    };
    for (const auto& c : cases) {
        const Json r = call("searchPatientsAction", {{"query", c.query}, {"page", c.page}, {"pageSize", 3}});
        ASSERT_EQ(r["success"], true) << r;
        EXPECT_EQ(r["data"]["totalCount"], c.total) << c.query << " page " << c.page;
        EXPECT_EQ(r["data"]["totalCountCapped"], c.capped) << c.query << " page " << c.page;
        std::vector<std::string> names;
        for (const auto& p : r["data"]["patients"]) names.push_back(p["full_name"]);
        EXPECT_EQ(names, c.names) << c.query << " page " << c.page;
    }
    // Without counting, totalCountCapped is null too, and the default page returns 15 rows.
    const Json picker = call("searchPatientsAction", {{"query", "bulk zed"}, {"countTotal", false}});
    EXPECT_TRUE(picker["data"]["totalCountCapped"].is_null());
    EXPECT_EQ(picker["data"]["patients"].size(), 15u);
}

TEST_F(PatientSearch, DeletedPatientsAreNeverListed) {
    // The row is marked deleted directly, skipping any action, and must vanish from search, the
    // directory and lookup by id.
    svc->database().owner().exec("UPDATE patients SET is_deleted = true WHERE id = $1::uuid",
                                 db::Params(karim["id"].get<std::string>()));
    EXPECT_EQ(found({{"query", "karim"}}), Names{});
    const Json list = call("getPatientsAction", Json::object());
    ASSERT_EQ(list["success"], true) << list;
    EXPECT_EQ(list["data"]["patients"].size(), 2u);
    EXPECT_EQ(call("getPatientByIdAction", {{"patientId", karim["id"]}})["error"], "Patient record not found.");
}

// There are 250 bulk rows plus three patients. A requested limit of 1000 is held to 200. The
// newest rows come first, so the three SetUp patients fill indexes 0 to 2 and "Bulk Patient 1" is
// at index 3.
TEST_F(PatientSearch, TheDirectoryListIsNewestFirstAndCapped) {
    svc->database().owner().exec(
        "INSERT INTO patients (organization_id, patient_code, full_name, phone, normalized_phone, created_at) "
        "SELECT $1, 'BULK-' || g, 'Bulk Patient ' || g, '0170000' || lpad(g::text, 4, '0'), "
        " '0170000' || lpad(g::text, 4, '0'), now() - interval '1 day' - g * interval '1 minute' "
        "FROM generate_series(1, 250) g",
        db::Params(hospital_organization_id()));
    const Json list = call("getPatientsAction", {{"limit", 1000}});
    ASSERT_EQ(list["success"], true) << list;
    const Json& patients = list["data"]["patients"];
    ASSERT_EQ(patients.size(), 200u);
    EXPECT_EQ(patients[0]["full_name"], "Abdul Karim_50%");
    EXPECT_EQ(patients[3]["full_name"], "Bulk Patient 1");

    // "bulk patient 24" matches 24 and 240 to 249, which is 11 rows, so a limit of 5 returns a
    // full 5.
    const Json by_query = call("getPatientsAction", {{"query", "bulk patient 24"}, {"limit", 5}});
    EXPECT_EQ(by_query["data"]["patients"].size(), 5u);  // 24, 240..249
    EXPECT_EQ(call("getPatientsAction", {{"query", "0171234"}})["data"]["patients"][0]["full_name"], "Md. Rahim Uddin");
    // With no token the directory answers "401 Unauthorized", which is a different message from
    // the by-id lookup's.
    EXPECT_EQ(call("getPatientsAction", Json::object(), "")["error"], "401 Unauthorized");
}

// The other organisation registers its own patient with the first patient's phone. It sees only
// that record, and each by-id action answers with the same not-found text used for an id that does
// not exist. The home organisation still sees only its own patient.
TEST_F(PatientSearch, AnotherOrganisationSeesNoneOfThem) {
    const std::string foreign = token_in(kOtherOrg, "receptionist");
    const Json own = register_patient({{"fullName", "Foreign Rahim"}, {"phone", "01712345678"}}, foreign);

    const Json search = call("searchPatientsAction", {{"query", "rahim"}}, foreign);
    ASSERT_EQ(search["data"]["patients"].size(), 1u);
    EXPECT_EQ(search["data"]["patients"][0]["id"], own["id"]);
    EXPECT_EQ(call("getPatientsAction", Json::object(), foreign)["data"]["patients"].size(), 1u);
    for (const char* action : {"getPatientByIdAction", "getPatient360Action", "getPatientIntakeDossierAction"})
        EXPECT_EQ(call(action, {{"patientId", rahim["id"]}}, foreign)["error"], "Patient record not found.") << action;
    EXPECT_EQ(found({{"query", "rahim"}}), Names({"Md. Rahim Uddin"}));
}

TEST_F(PatientSearch, FindsOnePatientByIdForOtherPages) {
    const Json r = call("getPatientByIdAction", {{"patientId", fatema["id"]}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["patient"]["full_name"], "Fatema Begum");
    // A malformed id, null and a well-formed unknown uuid all get the same not-found answer.
    for (const Json& id : {Json("not-a-uuid"), Json(nullptr), Json("d0000000-0000-4000-8000-00000000dead")})
        EXPECT_EQ(call("getPatientByIdAction", {{"patientId", id}})["error"], "Patient record not found.") << id;
    EXPECT_EQ(call("getPatientByIdAction", {{"patientId", fatema["id"]}}, "")["error"], "Unauthorized session.");
    // The accountant role lacks patients.view, so this lookup is refused after the session check
    // passes.
    const std::string nobody = svc->staff_token("accountant");
    EXPECT_EQ(call("getPatientByIdAction", {{"patientId", fatema["id"]}}, nobody)["error"],
              "403 Forbidden: Missing required permission [patients.view]");
}

// An organisation with no departments or doctors of its own gets a built-in list. Once it has
// rows, only its active departments and its own doctors are offered.
TEST_F(PatientSearch, IntakeOptionsAreTheOrganisationsOwnOrTheBuiltInList) {
    EXPECT_EQ(call("getIntakeDropdownOptionsAction", Json::object(), "")["error"], "Unauthorized session.");
    const Json empty = call("getIntakeDropdownOptionsAction", Json::object());
    ASSERT_EQ(empty["success"], true) << empty;
    EXPECT_EQ(empty["data"]["departments"].size(), 6u);
    EXPECT_EQ(empty["data"]["doctors"][0]["full_name"], "Dr. On-Duty Specialist");
    EXPECT_EQ(empty["data"]["beds"][3]["ward_name"], "General Male Ward");
    EXPECT_EQ(empty["data"]["units"].size(), 3u);
    EXPECT_EQ(empty["data"]["otRooms"][0]["room_number"], "OT-1");
    EXPECT_EQ(empty["data"]["cabins"][0]["cabin_number"], "CABIN-VIP-01");
    EXPECT_EQ(empty["data"]["referralAgents"], Json::array());

    add_department("Cardiology");
    // This inactive department is left out, and the next one belongs to the other organisation.
    add_department("Archived", hospital_organization_id(), false);
    add_department("Elsewhere", kOtherOrg);
    add_doctor("Dr. Zaman", 700);
    add_doctor("Dr. Abedin", 600);
    add_doctor("Dr. Foreign", 100, kOtherOrg);
    const Json own = call("getIntakeDropdownOptionsAction", Json::object());
    EXPECT_EQ(own["data"]["departments"].size(), 1u);
    EXPECT_EQ(own["data"]["departments"][0]["name"], "Cardiology");
    ASSERT_EQ(own["data"]["doctors"].size(), 2u);
    // The doctor added second is listed first.
    EXPECT_EQ(own["data"]["doctors"][0]["full_name"], "Dr. Abedin");
    EXPECT_EQ(own["data"]["doctors"][0]["opd_fee"], 600);
}

}  // namespace
}  // namespace vhms::test
