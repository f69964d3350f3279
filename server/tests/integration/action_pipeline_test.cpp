/*
 * Integration tests that drive the service's action pipeline against a real database. The fixture
 * starts a TestService, registers probe actions that share a Probes counter, and, through the
 * owner connection, creates a probe_items table whose row-level policy only shows and accepts rows
 * of the current organisation. Each test calls actions over the service and checks the answer,
 * whether the handler ran, and what the database then holds: refusals before the handler, audit
 * rows committed or rolled back together with the change, statement timeouts, a schema change
 * mid-run, and audit log paging, search and organisation isolation.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/hospital_profile.hpp"
#include "integration/probe_actions.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

class ActionPipeline : public ::testing::Test {
protected:
    // Skips the whole suite when no test database is reachable. The probes are registered before
    // the table exists, which works because nothing calls them until a test runs. vhms_app gets
    // only SELECT and INSERT on the table, plus the sequence needed for serial ids.
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        register_probe_actions(svc->service(), probes);
        auto owner = svc->database().owner();
        owner.exec_script(
            "CREATE TABLE probe_items (id serial PRIMARY KEY, organization_id uuid NOT NULL, label text);"
            "GRANT SELECT, INSERT ON probe_items TO vhms_app; GRANT USAGE ON SEQUENCE probe_items_id_seq TO vhms_app;"
            "ALTER TABLE probe_items ENABLE ROW LEVEL SECURITY;"
            "CREATE POLICY probe_org ON probe_items USING (organization_id = current_org_id()) "
            " WITH CHECK (organization_id = current_org_id());");
    }

    // Counts through the owner, who created the table and is not held by its row policy, so rows
    // of every organisation are counted regardless of any session.
    long probe_rows() { return svc->database().owner().exec("SELECT count(*) FROM probe_items")[0].i64(0); }

    // Declared before svc, so svc is destroyed first and the probes outlive the service they were
    // registered into.
    Probes probes;
    std::unique_ptr<TestService> svc;
};

TEST_F(ActionPipeline, NoSessionIsRefusedBeforeTheHandlerRuns) {
    // Both an empty token and an unknown one must get the same 401 body, with no handler run.
    for (const std::string token : {"", "not-a-real-token"}) {
        const Json r = svc->action("probeRead", Json::object(), token);
        EXPECT_EQ(r, Json({{"success", false}, {"error", "401 Unauthorized"}})) << token;
    }
    EXPECT_EQ(probes.handler_runs, 0);
}

TEST_F(ActionPipeline, MissingPermissionGivesTheExactRefusalAndChangesNothing) {
    const std::string token = svc->staff_token("receptionist");
    const Json r = svc->action("probeGuarded", Json::object(), token);
    EXPECT_EQ(r["success"], false);
    EXPECT_EQ(r["error"], "403 Forbidden: Missing required permission [billing.manage]");
    EXPECT_EQ(probes.handler_runs, 0);

    const std::string admin = svc->staff_token("hospital_administrator");
    EXPECT_EQ(svc->action("probeGuarded", Json::object(), admin)["data"], "guarded");
}

// A staff action asked for under the public path answers 404 like an unknown name. The last body
// is 2 << 20 = 2,097,152 bytes and must be refused with 413. Every case must still be a JSON body
// with success false and a string error.
TEST_F(ActionPipeline, MalformedUnknownAndOversizedRequestsStillAnswerActionResults) {
    const std::string token = svc->staff_token("receptionist");
    const std::vector<std::pair<std::string, std::string>> auth = {{"Authorization", "Bearer " + token}};
    struct Case {
        std::string target, body;
        int status;
    } cases[] = {
        {"/api/v1/actions/probeRead", "{not json", 400},
        {"/api/v1/actions/probeRead", "[1,2]", 400},
        {"/api/v1/actions/noSuchAction", "{}", 404},
        {"/api/v1/public/probeRead", "{}", 404},
        {"/api/v1/actions/probeRead", std::string(2 << 20, 'x'), 413},
    };
    for (const auto& c : cases) {
        const HttpResult r = http_request(svc->port(), "POST", c.target, c.body, auth);
        EXPECT_EQ(r.status, c.status) << c.target;
        const Json body = r.json();
        EXPECT_EQ(body["success"], false) << c.target;
        EXPECT_TRUE(body["error"].is_string()) << c.target;
    }
    EXPECT_EQ(probes.handler_runs, 0);
}

TEST_F(ActionPipeline, ChangeAndAuditCommitTogether) {
    const std::string token = svc->staff_token("receptionist");
    EXPECT_EQ(svc->action("probeWriteAudited", {{"label", "INV-1"}}, token)["success"], true);
    EXPECT_EQ(probe_rows(), 1);

    // The database refuses this audit record: the business row must not survive it.
    svc->database().owner().exec_script(
        "ALTER TABLE audit_logs ADD CONSTRAINT no_refused CHECK (entity_type <> 'refused')");
    // The entity_type "refused" breaks the constraint just added, so the audit insert fails.
    // probe_rows staying at 1 shows the INV-2 row was rolled back along with it.
    const Json r = svc->action("probeWriteAudited", {{"label", "INV-2"}, {"entity_type", "refused"}}, token);
    EXPECT_EQ(r["success"], false);
    EXPECT_TRUE(r["error"].get<std::string>().starts_with("Audit log persistence failed: ")) << r;
    EXPECT_EQ(probe_rows(), 1);

    // The surviving INV-1 audit row must carry the loopback address of the test's request, a user,
    // and the hospital organisation.
    auto audit = svc->database().owner().exec(
        "SELECT ip_address, user_id IS NOT NULL, organization_id FROM audit_logs WHERE entity_id = 'INV-1'");
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].str(0), "127.0.0.1");
    EXPECT_TRUE(audit[0].boolean(1));
    EXPECT_EQ(audit[0].str(2), hospital_organization_id());
}

// The handler runs once and writes, yet its refusal leaves neither the probe row nor an audit row
// behind.
TEST_F(ActionPipeline, ARefusalAnsweredByTheHandlerCommitsNothing) {
    const std::string token = svc->staff_token("receptionist");
    const Json r = svc->action("probeWriteThenRefuse", Json::object(), token);
    EXPECT_EQ(r, Json({{"success", false}, {"error", "Refused after writing."}}));
    EXPECT_EQ(probes.handler_runs, 1);
    EXPECT_EQ(probe_rows(), 0);
    EXPECT_EQ(svc->database().owner().exec("SELECT count(*) FROM audit_logs WHERE entity_id = 'refused'")[0].i64(0), 0);
}

// A 10-second sleep must be cut off in under 8 seconds. The follow-up probeRead shows the service
// still answers normally afterwards.
TEST_F(ActionPipeline, ARunawayStatementIsStoppedWithAClearMessage) {
    const std::string token = svc->staff_token("receptionist");
    const auto started = std::chrono::steady_clock::now();
    const Json r = svc->action("probeSleep", {{"seconds", 10}}, token);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    EXPECT_EQ(r["success"], false);
    EXPECT_TRUE(r["error"].get<std::string>().starts_with("The request took too long and was stopped.")) << r;
    EXPECT_EQ(svc->action("probeRead", Json::object(), token)["success"], true);
}

// The counts are 3 columns (id, organization_id, label), then 4 once note is added.
TEST_F(ActionPipeline, AColumnAddedWhileRunningBreaksNothing) {
    const std::string token = svc->staff_token("receptionist");
    ASSERT_EQ(svc->action("probeColumns", Json::object(), token)["data"], 3);
    svc->database().owner().exec_script("ALTER TABLE probe_items ADD COLUMN note text");
    // The statement prepared before the change is prepared again; nothing after it suffers.
    EXPECT_EQ(svc->action("probeColumns", Json::object(), token)["data"], 4);
    EXPECT_EQ(svc->action("probeWriteAudited", {{"label", "after"}}, token)["success"], true);
    EXPECT_EQ(svc->action("probeRead", Json::object(), token)["success"], true);
}

// Connects directly as vhms_app. Each statement must throw with SQLSTATE 42501, insufficient
// privilege, and reaching the line after exec counts as a failure.
TEST_F(ActionPipeline, AuditLogIsAppendOnlyForTheService) {
    db::Connection app(svc->database().url("vhms_app"));
    for (const char* sql : {"UPDATE audit_logs SET action = 'X'", "DELETE FROM audit_logs"}) {
        try {
            app.exec(sql);
            ADD_FAILURE() << sql << " was allowed";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.sqlstate(), "42501") << sql;
        }
    }
}

class AuditTrail : public ActionPipeline {
protected:
    // Audit rows created one second apart, oldest first, so the order is known.
    void insert_audit_rows(const std::string& org, int count, const std::string& prefix) {
        // entity_id is the prefix plus g padded to three digits, so prefix "INV-2026" with g = 7
        // gives "INV-2026007". created_at grows by g seconds, so a higher g is newer.
        svc->database().owner().exec(
            "INSERT INTO audit_logs (organization_id, action, module, entity_type, entity_id, created_at) "
            "SELECT $1, 'CREATE', 'BILLING', 'invoice', $2 || lpad(g::text, 3, '0'), "
            " timestamptz '2026-01-01' + make_interval(secs => g) FROM generate_series(1, $3::int) g",
            db::Params(org, prefix, count));
    }
};

// Newest first, row 120 comes first. Offset 50 starts at the 51st newest, 120 − 50 = 70, and the
// 50th item is the 100th newest, 120 − 99 = 21.
TEST_F(AuditTrail, PagesNewestFirstWithTheExactTotal) {
    insert_audit_rows(hospital_organization_id(), 120, "INV-2026");
    const std::string token = svc->staff_token("hospital_administrator");
    const Json r = svc->action("getAuditLogsAction", {{"offset", 50}, {"limit", 50}, {"module", "BILLING"}}, token);
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["total"], 120);
    const Json& logs = r["data"]["logs"];
    ASSERT_EQ(logs.size(), 50u);
    EXPECT_EQ(logs.front()["entity_id"], "INV-2026070");  // the 51st newest
    EXPECT_EQ(logs.back()["entity_id"], "INV-2026021");   // the 100th newest
}

TEST_F(AuditTrail, SearchIgnoresPunctuationAndTakesWildcardsLiterally) {
    insert_audit_rows(hospital_organization_id(), 12, "INV-2026");
    const std::string token = svc->staff_token("hospital_administrator");
    // Signing in left security records of its own: count the billing ones unless told otherwise.
    const auto total_for = [&](Json args) {
        if (!args.contains("module")) args["module"] = "BILLING";
        const Json r = svc->action("getAuditLogsAction", args, token);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["total"].get<int>();
    };
    // With punctuation ignored, "INV-(2026),011" matches only INV-2026011. A search of only
    // punctuation filters nothing (12). "_" is taken literally, so "INV_2026" matches none.
    // "INVOICE" matches the lowercase entity_type.
    EXPECT_EQ(total_for({{"search", "INV-(2026),011"}}), 1);
    EXPECT_EQ(total_for({{"search", " .,()'\" "}}), 12);
    EXPECT_EQ(total_for({{"search", "INV_2026"}}), 0);
    EXPECT_EQ(total_for({{"search", "INVOICE"}}), 12);  // entity_type matches too
    EXPECT_EQ(total_for({{"module", "ALL"}, {"action", "ALL"}, {"search", "INV"}}), 12);
    EXPECT_EQ(total_for({{"module", "PATIENT"}}), 0);
    EXPECT_EQ(total_for({{"action", "CREATE"}, {"module", "BILLING"}}), 12);
}

TEST_F(AuditTrail, ReadsNeedSettingsViewAndShowOnlyTheOrganisationsRows) {
    // A second organisation, whose 7 rows must never show to this organisation's staff.
    const std::string other_org = "b0000000-0000-0000-0000-000000000002";
    svc->database().owner().exec("INSERT INTO organizations (id, name) VALUES ($1, 'Other')", db::Params(other_org));
    insert_audit_rows(hospital_organization_id(), 3, "OWN-");
    insert_audit_rows(other_org, 7, "OTHER-");

    const std::string nurse = svc->staff_token("nurse");
    EXPECT_EQ(svc->action("getAuditLogsAction", Json::object(), nurse)["error"],
              "403 Forbidden: Missing required permission [settings.view]");

    const std::string admin = svc->staff_token("hospital_administrator");
    EXPECT_EQ(svc->action("getAuditLogsAction", {{"module", "BILLING"}}, admin)["data"]["total"], 3);
    // The probe's count over the whole audit table is also 3, not 10, so the service's own reads
    // see only this organisation's rows.
    EXPECT_EQ(svc->action("probeCountAllAudit", Json::object(), admin)["data"], 3);

    // Removes the sign-in security rows so the recent-activity panel holds exactly the three
    // invoice rows.
    svc->database().owner().exec("DELETE FROM audit_logs WHERE module = 'SECURITY_IAM'");
    // The header's panel answers every signed-in staff member, not only holders of the audit view.
    for (const std::string& token : {admin, nurse}) {
        const Json recent = svc->action("getRecentActivityAction", Json::object(), token);
        ASSERT_EQ(recent["data"].size(), 3u) << recent;
        EXPECT_EQ(recent["data"][0]["entity_type"], "invoice");
        EXPECT_TRUE(recent["data"][0].contains("created_at"));
    }
}

}  // namespace
}  // namespace vhms::test
