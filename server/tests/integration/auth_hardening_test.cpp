// Sign-in and the second factor against someone who holds a password, a stolen token, a desk
// left signed in, or simply a lot of traffic: each case shows the fault a careless service has.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "auth/totp.hpp"
#include "core/crypto.hpp"
#include "core/db/pg.hpp"
#include "integration/probe_actions.hpp"
#include "access/action.hpp"
#include "service.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

constexpr const char* kEmail = "doctor@test.example";

class AuthHardening : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        register_probe_actions(svc->service(), probes);
        user_id = svc->create_staff("doctor", kEmail, TestService::kPassword);
    }

    HttpResult send(const std::string& method, const std::string& target, const Json& body, const std::string& token,
                    const std::string& source = "") const {
        std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
        if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
        return http_request(svc->port(), method, target, body.dump(), headers, source);
    }
    HttpResult sign_in_from(const std::string& source, const std::string& password, const std::string& email = kEmail) {
        return send("POST", "/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}}, "", source);
    }
    std::string token() const { return svc->sign_in(kEmail, TestService::kPassword).value("access_token", ""); }

    struct Factor {
        std::string id;
        std::string secret;
    };
    // Enrolled from `session`, not yet verified.
    Factor enrol(const std::string& session) {
        const Json f = send("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, session).json();
        EXPECT_TRUE(f.contains("id")) << f;
        return {f.value("id", ""), *auth::totp::base32_decode(f["totp"]["secret"].get<std::string>())};
    }
    static std::int64_t step_now() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                   .count() /
               auth::totp::kStepSeconds;
    }
    // A code of a step far from now: never accepted.
    static std::string wrong_code(const Factor& f) {
        std::set<std::string> valid;
        for (int d = -1; d <= 1; ++d) valid.insert(auth::totp::code_at(f.secret, step_now() + d));
        for (std::int64_t far = 1000;; ++far)
            if (const auto c = auth::totp::code_at(f.secret, step_now() + far); !valid.contains(c)) return c;
    }
    Json challenge(const Factor& f, const std::string& session) {
        return send("POST", "/auth/v1/factors/" + f.id + "/challenge", Json::object(), session).json();
    }
    HttpResult verify(const Factor& f, const std::string& challenge_id, const std::string& code,
                      const std::string& session) {
        return send("POST", "/auth/v1/factors/" + f.id + "/verify", {{"challenge_id", challenge_id}, {"code", code}},
                    session);
    }
    // Verifies with the code of `step` (each step is accepted once only).
    HttpResult pass(const Factor& f, const std::string& session, std::int64_t step) {
        return verify(f, challenge(f, session).value("id", ""), auth::totp::code_at(f.secret, step), session);
    }
    // A verified factor; `session` ends at aal2.
    Factor secured(const std::string& session) {
        Factor f = enrol(session);
        EXPECT_EQ(pass(f, session, step_now()).status, 200);
        return f;
    }

    long count(const std::string& sql) { return svc->database().owner().exec(sql)[0].i64(0); }
    // A query value of the link in the first mail the mail thread writes.
    std::string mailed_query_value(const std::string& name) const {
        const std::string dir = svc->settings().mail_dir;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(dir))
                for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                    std::ifstream in(entry.path());
                    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                    std::smatch m;
                    if (std::regex_search(text, m, std::regex("[?&]" + name + "=([A-Za-z0-9_-]+)"))) return m[1].str();
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    long security_events(const std::string& action, const std::string& entity_type) {
        return svc->database()
            .owner()
            .exec("SELECT count(*) FROM audit_logs WHERE module = 'SECURITY_IAM' AND action = $1 AND entity_type = $2",
                  db::Params(action, entity_type))[0]
            .i64(0);
    }

    Probes probes;
    std::unique_ptr<TestService> svc;
    std::string user_id;
};

TEST_F(AuthHardening, GuessingSecondFactorCodesClosesTheChallengeThenLocksVerification) {
    const Factor f = secured(token());
    const std::string aal1 = token();

    const std::string first = challenge(f, aal1)["id"];
    for (int i = 0; i < 5; ++i) EXPECT_EQ(verify(f, first, wrong_code(f), aal1).status, 422) << i;
    // Five wrong codes close the challenge: even the right one no longer passes on it.
    EXPECT_EQ(verify(f, first, auth::totp::code_at(f.secret, step_now()), aal1).status, 404);

    const std::string second = challenge(f, aal1)["id"];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(verify(f, second, wrong_code(f), aal1).status, 422) << i;
    const HttpResult locked = verify(f, second, wrong_code(f), aal1);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.json()["error"]["code"], "mfa_locked");
    EXPECT_EQ(locked.json()["error"]["message"],
              "Too many wrong codes: second-factor verification is locked for 15 minutes.");
    EXPECT_EQ(send("POST", "/auth/v1/factors/" + f.id + "/challenge", Json::object(), aal1).status, 429);
    EXPECT_EQ(svc->action("probeRead", Json::object(), aal1)["error"], "401 Unauthorized");

    EXPECT_EQ(security_events("VERIFY_FAILED", "mfa_factor"), 10);
    EXPECT_EQ(security_events("LOCKOUT", "mfa_factor"), 1);
}

TEST_F(AuthHardening, NewChallengesAreLimited) {
    const Factor f = secured(token());
    const std::string aal1 = token();
    int issued = 0;
    while (issued < 40 && send("POST", "/auth/v1/factors/" + f.id + "/challenge", Json::object(), aal1).status == 200)
        ++issued;
    EXPECT_EQ(issued, 19);  // the enrolment's own challenge was the twentieth
}

TEST_F(AuthHardening, AFactorNeverVerifiedCannotLiftASignInOnceAVerifiedOneExists) {
    const std::string first = token();
    const Factor verified = secured(first);
    const Factor pending = enrol(first);  // from the aal2 session: allowed, and left unverified

    const std::string aal1 = token();
    EXPECT_EQ(send("POST", "/auth/v1/factors/" + pending.id + "/challenge", Json::object(), aal1).status, 404);
    // Finishing that enrolment needs a sign-in that already passed the second factor.
    EXPECT_EQ(pass(pending, first, step_now()).status, 200);

    // An enrolment left half-done is forgotten after an hour.
    const Factor stale = enrol(first);
    svc->database().owner().exec("UPDATE auth_factors SET created_at = now() - interval '2 hours' WHERE id = $1",
                                 db::Params(stale.id));
    EXPECT_EQ(send("POST", "/auth/v1/factors/" + stale.id + "/challenge", Json::object(), first).status, 404);
    const Json listed = send("GET", "/auth/v1/factors", Json::object(), first).json();
    EXPECT_EQ(listed["all"].size(), 2u) << listed;
    EXPECT_EQ(count("SELECT count(*) FROM auth_factors WHERE status = 'unverified'"), 0);
    (void)verified;
}

TEST_F(AuthHardening, HugeAddressesNeitherFillMemoryNorReachTheLimiter) {
    for (int i = 0; i < 20; ++i) (void)sign_in_from("127.0.0.9", "warm-up", std::string(1'000'000, 'a'));
    const long before = TestService::resident_kib();
    for (int i = 0; i < 300; ++i) {
        const std::string address = std::string(999'900, static_cast<char>('a' + i % 26)) + std::to_string(i) + "@x.example";
        const HttpResult r = sign_in_from("127.0.0." + std::to_string(10 + i % 200), "whatever-it-is", address);
        ASSERT_EQ(r.status, 400) << i;
        EXPECT_EQ(r.json()["error"]["message"], "The email address or password is too long.");
    }
    EXPECT_LT(TestService::resident_kib() - before, 64 * 1024) << "resident memory grew";
    EXPECT_EQ(sign_in_from("127.0.0.9", std::string(1025, 'p')).status, 400);
    EXPECT_EQ(sign_in_from("127.0.0.9", TestService::kPassword).status, 200);
}

TEST_F(AuthHardening, AnAttackFromOneAddressCannotLockTheOwnerOut) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sign_in_from("127.0.0.2", "guess-" + std::to_string(i)).status, 400);
    // The attacking address is slowed down, even with the right password...
    const HttpResult paused = sign_in_from("127.0.0.2", TestService::kPassword);
    EXPECT_EQ(paused.status, 429);
    EXPECT_FALSE(paused.header("Retry-After").empty());
    EXPECT_EQ(sign_in_from("127.0.0.2", "guess-again").status, 429);
    // ...while the owner at the desk, one typo or not, signs in.
    EXPECT_EQ(sign_in_from("127.0.0.3", "one-typo").status, 400);
    const HttpResult owner = sign_in_from("127.0.0.3", TestService::kPassword);
    EXPECT_EQ(owner.status, 200) << owner.body;
    EXPECT_GE(security_events("LOGIN_FAILED", "auth_user"), 6);
}

TEST_F(AuthHardening, ANewPasswordNeedsTheSecondFactorAndTheCurrentPasswordOrARecoveryLink) {
    const std::string aal2 = token();
    secured(aal2);
    const std::string aal1 = token();
    struct Case {
        const char* label;
        std::string session;
        Json body;
        int status;
        const char* code;
    } cases[] = {
        {"second factor not passed", aal1, {{"password", "new-pass-123"}, {"current_password", TestService::kPassword}}, 403,
         "insufficient_aal"},
        {"no current password", aal2, {{"password", "new-pass-123"}}, 400, "reauthentication_needed"},
        {"wrong current password", aal2, {{"password", "new-pass-123"}, {"current_password", "not-it-at-all"}}, 400,
         "invalid_credentials"},
        {"a password no one has", aal2, {{"password", std::string(1025, 'p')}, {"current_password", TestService::kPassword}},
         400, "validation_failed"},
    };
    for (const auto& c : cases) {
        const HttpResult r = send("PUT", "/auth/v1/user", c.body, c.session);
        EXPECT_EQ(r.status, c.status) << c.label;
        EXPECT_EQ(r.json()["error"]["code"], c.code) << c.label;
    }
    EXPECT_EQ(svc->sign_in(kEmail, TestService::kPassword).contains("access_token"), true);
    const HttpResult changed =
        send("PUT", "/auth/v1/user", {{"password", "new-pass-123"}, {"current_password", TestService::kPassword}}, aal2);
    EXPECT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(security_events("UPDATE", "password"), 1);
    EXPECT_EQ(security_events("UPDATE_FAILED", "password"), 1);
}

TEST_F(AuthHardening, ATemporaryPasswordReachesNothingButItsOwnReplacement) {
    svc->database().owner().exec(
        "UPDATE profiles SET must_change_password = true, temporary_password_set_at = now() WHERE id = $1",
        db::Params(user_id));
    const std::string temporary = token();
    // Every action's refusal is in the authorization matrix; here, the way out.
    EXPECT_EQ(svc->action("probeRead", Json::object(), temporary)["error"], std::string(kChangePasswordFirst));
    EXPECT_EQ(probes.handler_runs, 0);
    EXPECT_EQ(svc->action("getCurrentUserSessionAction", Json::object(), temporary)["success"], true);
    EXPECT_EQ(send("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, temporary).json()["error"]["code"],
              "password_change_required");

    ASSERT_EQ(send("PUT", "/auth/v1/user", {{"password", "my-own-pass"}, {"current_password", TestService::kPassword}},
                   temporary)
                  .status,
              200);
    EXPECT_EQ(svc->action("complete_current_user_password_change", Json::object(), temporary)["success"], true);
    EXPECT_EQ(svc->action("probeRead", Json::object(), temporary)["success"], true);
}

TEST_F(AuthHardening, SuspendingAnAccountEndsItsSignInsAndSaysWhy) {
    const std::string one = token();
    const std::string two = token();
    svc->database().owner().exec("UPDATE profiles SET account_status = 'SUSPENDED' WHERE id = $1", db::Params(user_id));
    EXPECT_EQ(count("SELECT count(*) FROM auth_sessions WHERE revoked_at IS NULL"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM auth_sessions WHERE revoked_reason = 'account_suspended'"), 2);
    for (const auto& t : {one, two}) EXPECT_EQ(svc->action("probeRead", Json::object(), t)["error"], "401 Unauthorized");
    EXPECT_EQ(security_events("UPDATE", "account_status"), 1);
}

TEST_F(AuthHardening, EverySecurityEventIsInTheAuditTrailsSecurityFilter) {
    (void)sign_in_from("127.0.0.4", "wrong-password");
    const std::string session = token();
    const Factor f = secured(session);
    ASSERT_EQ(send("DELETE", "/auth/v1/factors/" + f.id, Json::object(), session).status, 200);
    ASSERT_EQ(send("PUT", "/auth/v1/user", {{"password", "another-pass"}, {"current_password", TestService::kPassword}},
                   session)
                  .status,
              200);
    ASSERT_EQ(svc->post("/auth/v1/recover", {{"email", kEmail}}).status, 200);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (security_events("RECOVERY_REQUESTED", "password") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    svc->create_staff("hospital_administrator", "admin@test.example", TestService::kPassword);
    svc->database().owner().exec("UPDATE profiles SET account_status = 'SUSPENDED' WHERE id = $1", db::Params(user_id));
    (void)sign_in_from("127.0.0.5", "another-pass");
    const std::string admin = svc->sign_in("admin@test.example", TestService::kPassword)["access_token"];

    const Json r = svc->action("getAuditLogsAction", {{"module", "SECURITY_IAM"}, {"limit", 500}}, admin);
    ASSERT_EQ(r["success"], true) << r;
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& row : r["data"]["logs"]) seen.emplace(row["action"], row["entity_type"]);
    const std::pair<std::string, std::string> expected[] = {
        {"LOGIN", "auth_session"},          {"LOGIN_FAILED", "auth_user"},     {"LOGIN_BLOCKED", "auth_user"},
        {"CREATE", "mfa_factor"},           {"VERIFY", "mfa_factor"},          {"DELETE", "mfa_factor"},
        {"UPDATE", "password"},             {"RECOVERY_REQUESTED", "password"}, {"UPDATE", "account_status"},
        {"CREATE", "user_role"},
    };
    for (const auto& e : expected) EXPECT_TRUE(seen.contains(e)) << e.first << " " << e.second;
}

// The sessions' own rules, each shown by changing the stored rows as time (or another desk)
// would, right after a request the service may remember the token from.
TEST_F(AuthHardening, ExpiredRevokedAndReplayedSessionsAreRefused) {
    struct Case {
        const char* label;
        const char* sql;  // $1: the session
        std::string refusal = "401 Unauthorized";
    } cases[] = {
        {"access token past its hour", "UPDATE auth_access_tokens SET expires_at = now() - interval '1 second' WHERE session_id = $1"},
        {"idle for half a day", "UPDATE auth_sessions SET last_seen_at = now() - interval '13 hours' WHERE id = $1"},
        {"past the week", "UPDATE auth_sessions SET expires_at = now() - interval '1 second' WHERE id = $1"},
        {"revoked", "UPDATE auth_sessions SET revoked_at = now() WHERE id = $1"},
        {"a second factor verified since", "INSERT INTO auth_factors (user_id, status, secret_sealed) "
                                           "SELECT user_id, 'verified', 'x' FROM auth_sessions WHERE id = $1"},
        {"a temporary password set since", "UPDATE profiles SET must_change_password = true "
                                           "WHERE id = (SELECT user_id FROM auth_sessions WHERE id = $1)",
         std::string(kChangePasswordFirst)},
    };
    for (const auto& c : cases) {
        const Json tokens = svc->sign_in(kEmail, TestService::kPassword);
        const std::string access = tokens["access_token"];
        ASSERT_EQ(svc->action("probeRead", Json::object(), access)["success"], true) << c.label;
        const auto session = svc->database().owner().exec(
            "SELECT session_id FROM auth_access_tokens WHERE token_hash = $1::bytea",
            db::Params(db::bytea_hex(crypto::sha256(access))))[0].str(0);
        svc->database().owner().exec(c.sql, db::Params(session));
        EXPECT_EQ(svc->action("probeRead", Json::object(), access)["error"], c.refusal) << c.label;
        svc->database().owner().exec_script("DELETE FROM auth_factors; UPDATE profiles SET must_change_password = false");
    }

    // A refresh token used again after the grace means it leaked: the whole session ends.
    const Json tokens = svc->sign_in(kEmail, TestService::kPassword);
    const Json refreshed =
        svc->post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", tokens["refresh_token"]}}).json();
    ASSERT_TRUE(refreshed.contains("access_token"));
    svc->database().owner().exec("UPDATE auth_refresh_tokens SET used_at = now() - interval '1 minute' WHERE used_at IS NOT NULL");
    EXPECT_EQ(svc->post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", tokens["refresh_token"]}}).status, 400);
    EXPECT_EQ(svc->action("probeRead", Json::object(), refreshed["access_token"])["error"], "401 Unauthorized");
    EXPECT_EQ(count("SELECT count(*) FROM auth_sessions WHERE revoked_reason = 'refresh_token_reused'"), 1);
}

TEST_F(AuthHardening, SecretsAreStoredSealedAndTokensOnlyAsDigests) {
    const Json tokens = svc->sign_in(kEmail, TestService::kPassword);
    const std::string session = tokens["access_token"];
    const Json enrolled = send("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, session).json();
    auto owner = svc->database().owner();
    const std::string sealed =
        owner.exec("SELECT secret_sealed FROM auth_factors WHERE id = $1", db::Params(enrolled["id"].get<std::string>()))[0]
            .str(0);
    const std::string secret_b32 = enrolled["totp"]["secret"];
    EXPECT_EQ(sealed.find(secret_b32), std::string::npos);
    EXPECT_EQ(sealed.find(crypto::base64(*auth::totp::base32_decode(secret_b32))), std::string::npos);

    for (const auto& [table, token] : {std::pair{"auth_access_tokens", tokens["access_token"].get<std::string>()},
                                       std::pair{"auth_refresh_tokens", tokens["refresh_token"].get<std::string>()}}) {
        EXPECT_EQ(owner.exec("SELECT count(*) FROM " + std::string(table) + " WHERE token_hash = $1::bytea",
                             db::Params(db::bytea_hex(crypto::sha256(token))))[0]
                      .i64(0),
                  1)
            << table;
        EXPECT_EQ(owner.exec("SELECT count(*) FROM " + std::string(table) +
                                 " t WHERE position(convert_to($1, 'UTF8') in t.token_hash) > 0",
                             db::Params(token))[0]
                      .i64(0),
                  0)
            << table;
    }
}

TEST_F(AuthHardening, ANewRecoveryLinkOrANewPasswordRetiresOlderLinks) {
    // Links lying in a mailbox, stored as the service stores them.
    const auto mailed_earlier = [&](const std::string& token) {
        svc->database().owner().exec(
            "INSERT INTO auth_one_time_tokens (token_hash, user_id, kind, expires_at) "
            "VALUES ($1::bytea, $2, 'recovery', now() + interval '1 hour')",
            db::Params(db::bytea_hex(crypto::sha256(token)), user_id));
    };
    const auto link_works = [&](const std::string& token) {
        return svc->post("/auth/v1/verify", {{"type", "recovery"}, {"token_hash", token}}).status == 200;
    };
    mailed_earlier("first-link");
    ASSERT_EQ(svc->post("/auth/v1/recover", {{"email", kEmail}}).status, 200);
    ASSERT_FALSE(mailed_query_value("token_hash").empty());
    EXPECT_FALSE(link_works("first-link"));
    EXPECT_TRUE(link_works(mailed_query_value("token_hash")));

    mailed_earlier("second-link");
    ASSERT_EQ(send("PUT", "/auth/v1/user", {{"password", "changed-pass"}, {"current_password", TestService::kPassword}},
                   token())
                  .status,
              200);
    EXPECT_FALSE(link_works("second-link"));
}

TEST_F(AuthHardening, FactorsAndRecoveryCodesOfOthersAreOutOfReach) {
    const std::string mine = token();
    const Factor f = secured(mine);
    svc->create_staff("nurse", "nurse@test.example", TestService::kPassword);
    const std::string theirs = svc->sign_in("nurse@test.example", TestService::kPassword)["access_token"];
    EXPECT_EQ(send("DELETE", "/auth/v1/factors/" + f.id, Json::object(), theirs).status, 404);
    EXPECT_EQ(send("POST", "/auth/v1/factors/" + f.id + "/challenge", Json::object(), theirs).status, 404);
    EXPECT_EQ(count("SELECT count(*) FROM auth_factors"), 1);

    // A PKCE code exchanged with another verifier is refused, and spent.
    const std::string verifier = crypto::random_token() + crypto::random_token();
    ASSERT_EQ(svc->post("/auth/v1/recover", {{"email", kEmail},
                                             {"code_challenge", crypto::base64url(crypto::sha256(verifier))},
                                             {"code_challenge_method", "s256"}})
                  .status,
              200);
    const std::string code = mailed_query_value("code");
    ASSERT_FALSE(code.empty());
    const std::string other_verifier = crypto::random_token() + crypto::random_token();
    EXPECT_EQ(svc->post("/auth/v1/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", other_verifier}}).status,
              403);
    EXPECT_EQ(svc->post("/auth/v1/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", verifier}}).status,
              403);
}

}  // namespace
}  // namespace vhms::test
