/*
 * Exercises the diagnostic test catalogue actions and the store function beneath them. Every
 * organisation is seeded with 191 tests in 16 categories as rows of its own. An organisation with
 * no rows is served a built-in list instead. Creation builds a test code from the name when none
 * is typed, and retries on a collision through an injected random source. Concurrent creates and
 * replays by requestId are covered. Updates write only the fields that were sent, and delete only
 * deactivates. Changes need lab.manage or billing.manage, while reads need only a session.
 */
#include <algorithm>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/transaction.hpp"
#include "core/text.hpp"
#include "integration/catalogue_support.hpp"
#include "modules/diagnostics/test_store.hpp"

namespace vhms::test {
namespace {

// The hospital organisation that the fixture's admin and desk tokens belong to.
const std::string kHospital = hospital_organization_id();
// One message covers a negative, a non-numeric and a missing price on create. The update refusals
// use only its first part.
const std::string kCreatePrice = "সঠিক মূল্য (ফি) প্রদান করুন (Price must be 0 or positive)";

class DiagnosticCatalog : public CatalogueFixture {
protected:
    // An empty token means the administrator, so most calls can leave the token out.
    Json create(const Json& args, const std::string& token = "") const {
        return call("createDiagnosticTestAction", args, token.empty() ? admin : token);
    }
    // orderable is the order list: active tests only, five fields each. full is the fee schedule,
    // which adds categories and keeps inactive tests.
    Json orderable(const std::string& token) const { return call("getDiagnosticTestsCatalogAction", Json::object(), token); }
    Json full(const std::string& token) const { return call("getAllDiagnosticTestsAction", Json::object(), token); }

    // Codes are unique within an organisation, since a duplicate is refused on create, so
    // organisation plus code finds one row.
    std::string test_id(const std::string& code, const std::string& org = kHospital) const {
        return scalar("SELECT id FROM diagnostic_tests WHERE organization_id = $1 AND test_code = $2", db::Params(org, code));
    }
    long tests() const { return count("SELECT count(*) FROM diagnostic_tests"); }
};

// Checks the seeded copy. The order list holds UUID rows sorted by name, and the full view also
// lists the categories. A price change in another organisation stays there. A later seeding run
// leaves changed rows alone and puts back only rows that are missing.
TEST_F(DiagnosticCatalog, EveryOrganisationStartsWithTheOfficialTestsAsItsOwnRows) {
    EXPECT_EQ(count("SELECT count(*) FROM diagnostic_categories WHERE organization_id = $1", db::Params(kHospital)), 16);
    const Json list = orderable(desk);
    ASSERT_EQ(list["success"], true) << list;
    const Json& tests = list["data"]["tests"];
    ASSERT_EQ(tests.size(), 191u);
    std::vector<std::string> names;
    for (const Json& t : tests) {
        EXPECT_TRUE(args::is_uuid(t["id"].get<std::string>())) << t;
        EXPECT_EQ(t.size(), 5u) << t;  // id, test_name, test_code, price, specimen_type
        names.push_back(t["test_name"]);
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    const Json all = full(desk)["data"];
    ASSERT_EQ(all["tests"].size(), 191u);
    ASSERT_EQ(all["categories"].size(), 16u);
    EXPECT_EQ(all["categories"][0]["category_name"], "Biochemistry (বায়োকেমিস্ট্রি টেস্ট)");
    const auto esr = std::find_if(all["tests"].begin(), all["tests"].end(), [](const Json& t) { return t["test_code"] == "HEMA_ESR"; });
    ASSERT_NE(esr, all["tests"].end());
    // created_at is copied from the reply itself, so every other field must match exactly.
    EXPECT_EQ(*esr, (Json{{"id", test_id("HEMA_ESR")},
                          {"test_name", "ESR"},
                          {"test_code", "HEMA_ESR"},
                          {"category_id", scalar("SELECT category_id FROM diagnostic_tests WHERE id = $1", db::Params(test_id("HEMA_ESR")))},
                          {"category_name", "Hematological Tests (রক্ত রোগ সংক্রান্ত টেস্ট)"},
                          {"specimen_type", "Blood"},
                          {"price", 100.0},
                          {"delivery_turnaround_hours", 2},
                          {"has_numerical_parameters", true},
                          {"is_active", true},
                          {"created_at", (*esr)["created_at"]}}));

    // Another organisation gets its own copy the moment it is set up, and prices stay its own.
    const std::string other = token_in(kOtherOrg, "hospital_administrator");
    ASSERT_EQ(orderable(other)["data"]["tests"].size(), 191u);
    // The other organisation edits its own ESR. The check that follows proves the hospital's row
    // still costs 100.00.
    ASSERT_EQ(call("updateDiagnosticTestAction", {{"id", test_id("HEMA_ESR", kOtherOrg)}, {"price", 150}}, other)["success"], true);
    EXPECT_EQ(scalar("SELECT price::text FROM diagnostic_tests WHERE id = $1", db::Params(test_id("HEMA_ESR"))), "100.00");

    // A later run of the set-up leaves what an organisation changed and adds only what it lacks.
    exec("DELETE FROM diagnostic_tests WHERE organization_id = $1 AND test_code = 'SPEC_ECG'", db::Params(kOtherOrg));
    exec("SELECT seed_official_diagnostic_catalog(id) FROM organizations");
    EXPECT_EQ(scalar("SELECT price::text FROM diagnostic_tests WHERE id = $1", db::Params(test_id("HEMA_ESR", kOtherOrg))), "150.00");
    EXPECT_EQ(count("SELECT count(*) FROM diagnostic_tests WHERE organization_id = $1", db::Params(kOtherOrg)), 191);
}

// With every row and category gone, the built-in list is served. It has string ids, keeps its list
// order and carries category names. Adding a single inactive row of the organisation's own
// switches the order list to empty. The fee schedule then shows that row with the fallback
// category and specimen, while the categories stay the built-in sixteen.
TEST_F(DiagnosticCatalog, TheBuiltInListIsServedOnlyToAnOrganisationWithoutRows) {
    // An organisation without a single row sees the built-in list, never the hospital's rows.
    const std::string other = token_in(kOtherOrg, "receptionist");
    // Both tables are emptied, so nothing of the organisation's own is left to resolve against.
    exec("DELETE FROM diagnostic_tests WHERE organization_id = $1", db::Params(kOtherOrg));
    exec("DELETE FROM diagnostic_categories WHERE organization_id = $1", db::Params(kOtherOrg));
    const Json builtin = orderable(other)["data"]["tests"];
    ASSERT_EQ(builtin.size(), 191u);
    EXPECT_EQ(builtin[0], (Json{{"id", "test-off-001"}, {"test_name", "CBC (Govt. Rate)"}, {"test_code", "HEMA_CBC_GOVT"},
                                {"price", 300}, {"specimen_type", "Blood"}}));  // list order, not sorted
    EXPECT_EQ(builtin[190]["id"], "test-off-191");
    const Json all = full(other)["data"];
    EXPECT_EQ(all["tests"].size(), 191u);
    EXPECT_EQ(all["tests"][0]["is_active"], true);
    EXPECT_EQ(all["tests"][0]["category_name"], "Hematological Tests (রক্ত রোগ সংক্রান্ত টেস্ট)");
    ASSERT_EQ(all["categories"].size(), 16u);
    EXPECT_EQ(all["categories"][0], (Json{{"id", "cat-off-001"}, {"category_name", "Hematological Tests (রক্ত রোগ সংক্রান্ত টেস্ট)"},
                                          {"category_code", "HEMA"}, {"description", "Blood diagnostics"}}));

    // One inactive row of its own: the order list is empty, the fee schedule shows that row.
    exec("INSERT INTO diagnostic_tests (organization_id, test_code, test_name, is_active) VALUES ($1, 'OLD_1', 'Old Test', false)",
         db::Params(kOtherOrg));
    EXPECT_EQ(orderable(other)["data"]["tests"], Json::array());
    const Json own = full(other)["data"];
    ASSERT_EQ(own["tests"].size(), 1u);
    EXPECT_EQ(own["tests"][0]["is_active"], false);
    EXPECT_EQ(own["tests"][0]["category_name"], "General");
    EXPECT_EQ(own["tests"][0]["specimen_type"], "None");
    EXPECT_EQ(own["categories"].size(), 16u);  // categories resolve on their own
    EXPECT_EQ(own["categories"][15]["id"], "cat-off-016");
}

// Each case fixes the expected code shape. Without a typed code, the name is upper-cased with
// spaces and punctuation removed, then joined to six hex digits. A name with no Latin letters
// falls back to TEST, and forty k's are cut to sixteen. A typed code is trimmed and upper-cased,
// and an empty one counts as none. Blood and Urine come out with numerical parameters, while the
// other specimens do not.
TEST_F(DiagnosticCatalog, CreateMakesCodesFromTheNameOrTakesTheTypedOne) {
    const struct {
        Json args;
        std::string code_pattern;
        bool numerical;
    } cases[] = {
        {{{"test_name", "CBC (Govt. Rate)"}, {"price", 300}, {"specimen_type", "Blood"}}, "CBCGOVTRATE_[0-9A-F]{6}", true},
        {{{"test_name", "রক্তের গ্রুপ পরীক্ষা"}, {"price", 150}, {"specimen_type", "Urine"}}, "TEST_[0-9A-F]{6}", true},
        {{{"test_name", std::string(40, 'k')}, {"price", 0}, {"specimen_type", "Stool"}}, "K{16}_[0-9A-F]{6}", false},
        {{{"test_name", "  Skin biopsy "}, {"test_code", " bx_01 "}, {"price", 1500}, {"specimen_type", "Tissue"}}, "BX_01", false},
        {{{"test_name", "Chest X-ray"}, {"test_code", ""}, {"price", 500}}, "CHESTXRAY_[0-9A-F]{6}", false},
    };
    for (const auto& c : cases) {
        const Json r = create(c.args);
        ASSERT_EQ(r["success"], true) << r;
        const Json& t = r["data"]["test"];
        EXPECT_TRUE(std::regex_match(t["test_code"].get<std::string>(), std::regex(c.code_pattern))) << t["test_code"];
        EXPECT_EQ(t["has_numerical_parameters"], c.numerical) << c.args;
        EXPECT_EQ(t["is_active"], true);
        EXPECT_EQ(t["price"], c.args["price"].get<double>());
        EXPECT_EQ(t["test_name"], text::trim(c.args["test_name"].get<std::string>()));
        // Every create leaves exactly one audit entry: module LAB, no old value, and the stored
        // name, price and code as the new value.
        EXPECT_EQ(audit_of("diagnostic_test", t["id"]),
                  (Json::array({{{"module", "LAB"}, {"action", "CREATE"}, {"old", nullptr},
                                 {"new", {{"test_name", t["test_name"]}, {"price", t["price"]}, {"test_code", t["test_code"]}}}}})));
    }
    // No category named: the first of the fee schedule's list; hours default to 2.
    const Json last = create({{"test_name", "Serum Zinc"}, {"price", 900}})["data"]["test"];
    EXPECT_EQ(last["category_name"], "Biochemistry (বায়োকেমিস্ট্রি টেস্ট)");
    EXPECT_EQ(last["specimen_type"], "None");
    EXPECT_EQ(last["delivery_turnaround_hours"], 2);
    // The new test heads the fee schedule and joins the order list.
    EXPECT_EQ(full(admin)["data"]["tests"][0]["id"], last["id"]);
    // 191 seeded tests, plus five from the loop, plus Serum Zinc.
    EXPECT_EQ(orderable(desk)["data"]["tests"].size(), 191u + 6u);
}

// Each refusal must return its exact message, and afterwards the row count and the diagnostic_test
// audit entries must be unchanged. A typed code is trimmed and upper-cased before the duplicate
// check, so " hema_esr " collides with HEMA_ESR. A category from another organisation is refused,
// and so is a built-in category id.
TEST_F(DiagnosticCatalog, CreateRefusalsStoreNothing) {
    // Taking a token sets up the other organisation, which gives it categories to pick a foreign
    // id from.
    const std::string foreign_category = [&] {
        token_in(kOtherOrg, "receptionist");
        return scalar("SELECT id FROM diagnostic_categories WHERE organization_id = $1 LIMIT 1", db::Params(kOtherOrg));
    }();
    const long before = tests();
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {{{"test_name", "   "}, {"price", 100}}, "টেস্টের নাম দেওয়া বাধ্যতামূলক (Test name is required)"},
        {{{"test_name", "Zinc"}, {"price", -1}}, kCreatePrice},
        {{{"test_name", "Zinc"}, {"price", "abc"}}, kCreatePrice},
        {{{"test_name", "Zinc"}}, kCreatePrice},
        {{{"test_name", "Zinc"}, {"price", 100}, {"test_code", " hema_esr "}},
         "টেস্ট কোড \"HEMA_ESR\" ইতিমধ্যে ব্যবহৃত হয়েছে। অনুগ্রহ করে অন্য কোড ব্যবহার করুন। (Test code already exists in your organization)"},
        {{{"test_name", "Zinc"}, {"price", 100}, {"category_id", foreign_category}}, "Diagnostic category not found."},
        {{{"test_name", "Zinc"}, {"price", 100}, {"category_id", "cat-off-001"}}, "Diagnostic category not found."},
    };
    for (const auto& c : cases) {
        const Json r = create(c.args);
        EXPECT_EQ(r["success"], false) << c.args;
        EXPECT_EQ(r["error"], c.error) << c.args;
    }
    EXPECT_EQ(tests(), before);
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'diagnostic_test'"), 0);
}

// Calls the store directly with an injected source of random bytes. The first source always
// returns the same three bytes, whose code already exists, so the store gives up after four draws
// with an ActionError. The second source collides twice and then yields free bytes. The store
// keeps that third code within the same transaction.
TEST_F(DiagnosticCatalog, FourCollidingAutomaticCodesGiveUpWithoutStoringAnything) {
    exec("INSERT INTO diagnostic_tests (organization_id, test_code, test_name) VALUES ($1, 'ZINC_0A0B0C', 'Zinc')",
         db::Params(kHospital));
    auto owner = svc->database().owner();
    int draws = 0;
    // The requested length is ignored. Every draw counts and returns the same bytes, so each
    // attempt collides with the row inserted above.
    const auto fixed = [&](std::size_t) { ++draws; return std::string("\x0a\x0b\x0c", 3); };
    diagnostics::NewTestInput in;
    in.test_name = "Zinc";
    {
        // The transaction is scoped to this block and ends without a commit.
        db::Transaction tx(owner, kHospital);
        try {
            diagnostics::create_diagnostic_test(tx, kHospital, in, fixed);
            FAIL() << "a colliding code was stored";
        } catch (const ActionError& e) {
            EXPECT_STREQ(e.what(),
                         "Failed to generate unique test code after multiple attempts. Please specify a test code manually.");
        }
    }
    // Four attempts in total before giving up.
    EXPECT_EQ(draws, 4);
    // The same store, once a free code comes up, stores on that attempt in the same transaction.
    draws = 0;
    db::Transaction tx(owner, kHospital);
    const Json t = diagnostics::create_diagnostic_test(tx, kHospital, in, [&](std::size_t) {
        return ++draws < 3 ? std::string("\x0a\x0b\x0c", 3) : std::string("\x0d\x0e\x0f", 3);
    });
    tx.commit();
    EXPECT_EQ(t["test_code"], "ZINC_0D0E0F");
    EXPECT_EQ(draws, 3);
}

// Five desks create the same name at once. All must succeed with five distinct codes and five
// rows. Three replays sharing one requestId must all return the same test and add one row between
// them. Reusing that requestId for a different test is refused.
TEST_F(DiagnosticCatalog, ConcurrentCreatesOfOneNameGetDistinctCodesAndARetryReturnsTheFirst) {
    const long before = tests();
    std::vector<Json> results(5);
    std::vector<std::thread> desks;
    // results is sized before any thread starts, so each thread's reference to its own element
    // stays valid.
    for (auto& r : results) desks.emplace_back([&] { r = create({{"test_name", "Serum Zinc"}, {"price", 900}}); });
    for (auto& t : desks) t.join();
    std::set<std::string> codes;
    for (const auto& r : results) {
        ASSERT_EQ(r["success"], true) << r;
        codes.insert(r["data"]["test"]["test_code"].get<std::string>());
    }
    EXPECT_EQ(codes.size(), 5u);
    EXPECT_EQ(tests(), before + 5);

    const Json args = {{"test_name", "Serum Copper"}, {"price", 1100}, {"requestId", "8d6f1c1e-2b7a-4c36-9f55-0d3c7a1b2e4f"}};
    std::vector<Json> copies(3);
    std::vector<std::thread> retries;
    for (auto& r : copies) retries.emplace_back([&] { r = create(args); });
    for (auto& t : retries) t.join();
    // Every replay gets back the test the first one stored.
    for (const auto& r : copies) EXPECT_EQ(r["data"]["test"], copies[0]["data"]["test"]) << r;
    EXPECT_EQ(tests(), before + 6);
    EXPECT_EQ(create({{"test_name", "Serum Iron"}, {"price", 1}, {"requestId", args["requestId"]}})["error"],
              "This request was already used for another test.");
}

// The update reply carries only the id and price. The name is trimmed, and the audit's new value
// holds only the fields sent. A second call that sends only the unchanged price and is_active
// flips the status. Then come the refusals: another organisation's row, a built-in id, an unknown
// UUID, a missing id and a bad price. The foreign row must keep its price and gain no audit entry.
TEST_F(DiagnosticCatalog, UpdateWritesOnlyWhatWasSentToTheOrganisationsOwnTest) {
    const std::string esr = test_id("HEMA_ESR");
    const Json r = call("updateDiagnosticTestAction",
                        {{"id", esr}, {"price", 120.5}, {"test_name", " ESR (Westergren) "}, {"delivery_turnaround_hours", 3}}, admin);
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"], (Json{{"id", esr}, {"price", 120.5}}));
    auto row = [&] {
        return scalar("SELECT concat_ws('|', test_name, price, delivery_turnaround_hours, is_active) FROM diagnostic_tests WHERE id = $1",
                      db::Params(esr));
    };
    // concat_ws renders the boolean as t or f and the price with two decimals.
    EXPECT_EQ(row(), "ESR (Westergren)|120.50|3|t");
    // The status toggle sends the unchanged price and the new status only.
    ASSERT_EQ(call("updateDiagnosticTestAction", {{"id", esr}, {"price", 120.5}, {"is_active", false}}, admin)["success"], true);
    EXPECT_EQ(row(), "ESR (Westergren)|120.50|3|f");
    const Json audit = audit_of("diagnostic_test", esr);
    ASSERT_EQ(audit.size(), 2u);
    EXPECT_EQ(audit[0]["new"], (Json{{"price", 120.5}, {"test_name", "ESR (Westergren)"}, {"delivery_turnaround_hours", 3}}));
    EXPECT_EQ(audit[1]["new"], (Json{{"price", 120.5}, {"is_active", false}}));
    EXPECT_EQ(audit[1]["action"], "UPDATE");

    token_in(kOtherOrg, "receptionist");
    const std::string foreign = test_id("HEMA_ESR", kOtherOrg);
    const struct {
        Json args;
        std::string error;
    } refusals[] = {
        {{{"id", foreign}, {"price", 1}}, "Diagnostic test not found."},
        {{{"id", "test-off-007"}, {"price", 1}}, "Diagnostic test not found."},
        {{{"id", "2b1f8a9e-0000-4000-8000-000000000000"}, {"price", 1}}, "Diagnostic test not found."},
        {{{"price", 1}}, "Test ID is required"},
        {{{"id", esr}, {"price", -1}}, "সঠিক মূল্য (ফি) প্রদান করুন"},
        {{{"id", esr}, {"price", "abc"}}, "সঠিক মূল্য (ফি) প্রদান করুন"},
    };
    for (const auto& c : refusals) EXPECT_EQ(call("updateDiagnosticTestAction", c.args, admin)["error"], c.error) << c.args;
    EXPECT_EQ(scalar("SELECT price::text FROM diagnostic_tests WHERE id = $1", db::Params(foreign)), "100.00");
    EXPECT_EQ(audit_of("diagnostic_test", foreign), Json::array());
}

// Delete only sets is_active to false. The test leaves the order list, 190 of 191, but stays in
// the fee schedule marked inactive, and the audit records just that flag. Another organisation's
// test and a call with no id are refused.
TEST_F(DiagnosticCatalog, DeleteDeactivatesSoTheTestLeavesOrderingButStaysInTheFeeSchedule) {
    const std::string cbc = test_id("HEMA_CBC_ESR");
    const Json r = call("deleteDiagnosticTestAction", {{"id", cbc}}, admin);
    ASSERT_EQ(r["success"], true) << r;
    const Json orderable_tests = orderable(desk)["data"]["tests"];
    EXPECT_EQ(orderable_tests.size(), 190u);
    for (const Json& t : orderable_tests) EXPECT_NE(t["id"], cbc);
    const Json all = full(desk)["data"]["tests"];
    ASSERT_EQ(all.size(), 191u);
    const auto kept = std::find_if(all.begin(), all.end(), [&](const Json& t) { return t["id"] == cbc; });
    ASSERT_NE(kept, all.end());
    EXPECT_EQ((*kept)["is_active"], false);
    EXPECT_EQ(audit_of("diagnostic_test", cbc)[0]["new"], (Json{{"is_active", false}}));

    token_in(kOtherOrg, "receptionist");
    const std::string foreign = test_id("HEMA_CBC_ESR", kOtherOrg);
    EXPECT_EQ(call("deleteDiagnosticTestAction", {{"id", foreign}}, admin)["error"], "Diagnostic test not found.");
    EXPECT_EQ(scalar("SELECT is_active::text FROM diagnostic_tests WHERE id = $1", db::Params(foreign)), "true");
    EXPECT_EQ(call("deleteDiagnosticTestAction", Json::object(), admin)["error"], "Test ID is required");
}

// The desk and the lab technologist, both without a granted key, are refused all three changes,
// and the ESR row stays as seeded. Then each key in turn is made the only permission granted, on
// the technologist role, and an update must succeed with either. Reads still work with the
// technologist's original token.
TEST_F(DiagnosticCatalog, ChangesNeedTheLaboratoryOrBillingKeyAndReadsOnlyASession) {
    const std::string esr = test_id("HEMA_ESR");
    const Json change_args[] = {{{"test_name", "Zinc"}, {"price", 100}}, {{"id", esr}, {"price", 1}}, {{"id", esr}}};
    const char* changes[] = {"createDiagnosticTestAction", "updateDiagnosticTestAction", "deleteDiagnosticTestAction"};
    const std::string lab = svc->staff_token("lab_technologist");
    for (int i = 0; i < 3; ++i)
        for (const std::string& token : {desk, lab})
            EXPECT_EQ(call(changes[i], change_args[i], token)["error"], "403 Forbidden: Missing required permission [lab.manage]")
                << changes[i];
    EXPECT_EQ(scalar("SELECT concat_ws('|', price, is_active) FROM diagnostic_tests WHERE id = $1", db::Params(esr)), "100.00|t");

    for (const char* key : {"lab.manage", "billing.manage"}) {
        // Wiping every grant means the key inserted next is the only one any role holds.
        exec("DELETE FROM role_permissions");
        exec("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
             "SELECT $1, id, $2 FROM roles WHERE name = 'lab_technologist'",
             db::Params(kHospital, key));
        // A new token is taken after each grant, and the update is made with it.
        const std::string granted = svc->staff_token("lab_technologist");
        EXPECT_EQ(call("updateDiagnosticTestAction", {{"id", esr}, {"price", 110}}, granted)["success"], true) << key;
    }
    // Both catalogue reads succeed with the token taken before any grant.
    EXPECT_EQ(orderable(lab)["success"], true);
    EXPECT_EQ(full(lab)["success"], true);
}

}  // namespace
}  // namespace vhms::test
