#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "auth/totp.hpp"
#include "core/crypto.hpp"
#include "integration/probe_actions.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

class AuthFlow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        register_probe_actions(svc->service(), probes);
        svc->create_staff("hospital_administrator", "admin@test.example", TestService::kPassword);
    }

    HttpResult get(const std::string& target, const std::string& token) const {
        return http_request(svc->port(), "GET", target, "", {{"Authorization", "Bearer " + token}});
    }
    HttpResult send(const std::string& method, const std::string& target, const Json& body,
                    const std::string& token = "") const {
        std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
        if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
        return http_request(svc->port(), method, target, body.dump(), headers);
    }
    std::string sign_in_token(const std::string& email = "admin@test.example") {
        const Json r = svc->sign_in(email, TestService::kPassword);
        return r.value("access_token", "");
    }
    // The link of the newest message in the mail folder, once the mail thread has written the
    // message number `count` (counted from an empty folder).
    std::string last_mailed_link(std::size_t count = 1) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mail_count() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::filesystem::path newest;
        for (const auto& entry : std::filesystem::directory_iterator(svc->settings().mail_dir))
            if (is_message(entry) && (newest.empty() || entry.path().filename() > newest.filename())) newest = entry.path();
        std::ifstream in(newest);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        EXPECT_TRUE(std::regex_search(text, m, std::regex(R"((https?|vhms)://\S+)"))) << text;
        return m.size() ? m[0].str() : "";
    }
    std::size_t mail_count() const {
        if (!std::filesystem::exists(svc->settings().mail_dir)) return 0;
        const std::filesystem::directory_iterator all(svc->settings().mail_dir);
        return static_cast<std::size_t>(std::count_if(begin(all), end(all), is_message));
    }
    static bool is_message(const std::filesystem::directory_entry& entry) { return entry.path().extension() == ".eml"; }
    static std::string query_value(const std::string& url, const std::string& name) {
        std::smatch m;
        std::regex_search(url, m, std::regex("[?&]" + name + "=([^&]+)"));
        return m.size() > 1 ? m[1].str() : "";
    }

    Probes probes;
    std::unique_ptr<TestService> svc;
};

TEST_F(AuthFlow, SignInNormalisesTheAddressAndRefusesWrongPasswordsAlike) {
    const Json ok = svc->sign_in("  ADMIN@Test.Example ", TestService::kPassword);
    ASSERT_TRUE(ok.contains("access_token")) << ok;
    EXPECT_EQ(ok["token_type"], "bearer");
    EXPECT_EQ(ok["user"]["email"], "admin@test.example");

    for (const auto& [email, password] : {std::pair{"admin@test.example", "wrong-password"},
                                          std::pair{"nobody@test.example", TestService::kPassword}}) {
        const HttpResult r = svc->post("/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}});
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(r.json()["error"]["message"], "Invalid login credentials");
    }
}


TEST_F(AuthFlow, ABlockedAccountIsToldApartFromAnExpiredSignIn) {
    // However the account was blocked, and whether or not its sessions were ended with it, the
    // next request of a signed-in page says "deactivated"; sign-in stays closed.
    const struct {
        const char* block;
        bool revoke_sessions;
    } cases[] = {
        {"UPDATE profiles SET account_status = 'SUSPENDED' WHERE email = $1", false},
        {"UPDATE profiles SET account_status = 'DISABLED' WHERE email = $1", true},
        {"UPDATE profiles SET is_active = false WHERE email = $1", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string email = "blocked" + std::to_string(++n) + "@test.example";
        svc->create_staff("doctor", email, TestService::kPassword);
        const Json tokens = svc->sign_in(email, TestService::kPassword);
        const std::string token = tokens["access_token"];
        ASSERT_EQ(svc->action("probeRead", Json::object(), token)["success"], true);

        auto owner = svc->database().owner();
        owner.exec(c.block, db::Params(email));
        if (c.revoke_sessions)
            owner.exec("UPDATE auth_sessions SET revoked_at = now() WHERE user_id = (SELECT id FROM auth_users "
                       "WHERE email = $1)",
                       db::Params(email));
        const Json refused = svc->action("probeRead", Json::object(), token);
        EXPECT_EQ(refused["error"], "401 Unauthorized") << c.block;
        EXPECT_EQ(refused["code"], "ACCOUNT_DEACTIVATED") << c.block;
        const HttpResult user = get("/auth/v1/user", token);
        EXPECT_EQ(user.status, 403) << c.block;
        EXPECT_EQ(user.json()["error"]["code"], "user_disabled") << c.block;
        const HttpResult refresh =
            svc->post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", tokens["refresh_token"]}});
        EXPECT_EQ(refresh.status, 403) << c.block;
        EXPECT_EQ(refresh.json()["error"]["code"], "user_disabled") << c.block;
        const HttpResult again =
            svc->post("/auth/v1/token?grant_type=password", {{"email", email}, {"password", TestService::kPassword}});
        EXPECT_EQ(again.json()["error"]["message"], "User disabled") << c.block;
    }

    // An access token past its hour is only expired: no deactivation notice, and refresh works.
    const Json tokens = svc->sign_in("admin@test.example", TestService::kPassword);
    svc->database().owner().exec("UPDATE auth_access_tokens SET expires_at = now() - interval '1 minute'");
    const Json expired = svc->action("probeRead", Json::object(), tokens["access_token"]);
    EXPECT_EQ(expired["error"], "401 Unauthorized");
    EXPECT_FALSE(expired.contains("code"));
    const HttpResult user = get("/auth/v1/user", tokens["access_token"]);
    EXPECT_EQ(user.status, 401);
    EXPECT_EQ(user.json()["error"]["code"], "session_not_found");
    EXPECT_EQ(svc->post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", tokens["refresh_token"]}}).status,
              200);
}

TEST_F(AuthFlow, RefreshRotatesAndSignOutRevokes) {
    const Json tokens = svc->sign_in("admin@test.example", TestService::kPassword);
    const Json refreshed =
        svc->post("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", tokens["refresh_token"]}}).json();
    ASSERT_TRUE(refreshed.contains("access_token")) << refreshed;
    EXPECT_NE(refreshed["refresh_token"], tokens["refresh_token"]);
    EXPECT_EQ(svc->action("probeRead", Json::object(), refreshed["access_token"])["success"], true);

    EXPECT_EQ(send("POST", "/auth/v1/logout", Json::object(), refreshed["access_token"]).status, 204);
    EXPECT_EQ(svc->action("probeRead", Json::object(), refreshed["access_token"])["error"], "401 Unauthorized");
    EXPECT_EQ(svc->action("probeRead", Json::object(), tokens["access_token"])["error"], "401 Unauthorized");
}

TEST_F(AuthFlow, PasswordChangeClearsTheTemporaryFlagAndEndsOtherSessions) {
    svc->database().owner().exec(
        "UPDATE profiles SET must_change_password = true, temporary_password_set_at = now() "
        "WHERE email = 'admin@test.example'");
    const std::string other = sign_in_token();
    const std::string mine = sign_in_token();

    const Json early = svc->action("complete_current_user_password_change", Json::object(), mine);
    EXPECT_EQ(early["success"], false);
    EXPECT_EQ(early["must_change_password"], true);

    EXPECT_EQ(send("PUT", "/auth/v1/user", {{"password", "short77"}}, mine).json()["error"]["code"], "weak_password");
    EXPECT_EQ(send("PUT", "/auth/v1/user", {{"password", "abcdefgh"}, {"current_password", TestService::kPassword}}, mine)
                  .status,
              200);
    const Json done = svc->action("complete_current_user_password_change", Json::object(), mine);
    EXPECT_EQ(done, Json({{"success", true}, {"must_change_password", false}}));
    EXPECT_EQ(svc->action("probeRead", Json::object(), other)["error"], "401 Unauthorized");
    EXPECT_TRUE(svc->sign_in("admin@test.example", "abcdefgh").contains("access_token"));
}

TEST_F(AuthFlow, RecoveryByTokenHashWorksOnce) {
    // As the desktop window asks: no return address and no code challenge, so the link names the
    // service's public address and carries a token hash any browser can use.
    const HttpResult sent = svc->post("/auth/v1/recover", {{"email", "admin@test.example"}});
    ASSERT_EQ(sent.status, 200) << sent.body;
    const std::string link = last_mailed_link();
    EXPECT_TRUE(link.starts_with(svc->settings().public_url + "/auth/confirm?token_hash=")) << link;
    EXPECT_NE(link.find("&type=recovery"), std::string::npos) << link;
    const Json verify = {{"type", "recovery"}, {"token_hash", query_value(link, "token_hash")}};
    const HttpResult first = svc->post("/auth/v1/verify", verify);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(send("PUT", "/auth/v1/user", {{"password", "brand-new-pass"}}, first.json()["access_token"]).status, 200);
    EXPECT_EQ(svc->post("/auth/v1/verify", verify).status, 403);
}

TEST_F(AuthFlow, RecoveryByPkceNeedsTheVerifierAndWorksOnce) {
    const std::string verifier = crypto::random_token() + crypto::random_token();
    const std::string challenge = crypto::base64url(crypto::sha256(verifier));
    ASSERT_EQ(svc->post("/auth/v1/recover",
                        {{"email", "admin@test.example"},
                         {"redirect_to", "http://127.0.0.1:8080/auth/confirm"},
                         {"code_challenge", challenge},
                         {"code_challenge_method", "s256"}})
                  .status,
              200);
    const std::string code = query_value(last_mailed_link(), "code");
    ASSERT_FALSE(code.empty());
    const HttpResult exchanged =
        svc->post("/auth/v1/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", verifier}});
    ASSERT_EQ(exchanged.status, 200) << exchanged.body;
    EXPECT_TRUE(exchanged.json().contains("access_token"));
    EXPECT_EQ(svc->post("/auth/v1/token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", verifier}}).status, 403);
}

TEST_F(AuthFlow, RecoveryAnswersAlikeForUnknownAddressesAndRefusesForeignReturnAddresses) {
    const HttpResult unknown = svc->post("/auth/v1/recover", {{"email", "ghost@test.example"}});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, "{}");
    for (const char* foreign : {"https://evil.example/auth/confirm", "http://127.0.0.1:8080@evil.example/",
                                "http://127.0.0.1:80800/auth/confirm", "javascript:alert(1)"})
        EXPECT_EQ(svc->post("/auth/v1/recover?redirect_to=" + std::string(foreign), {{"email", "admin@test.example"}})
                      .status,
                  400)
            << foreign;
    EXPECT_EQ(svc->post("/auth/v1/recover", {{"email", "admin@test.example"}}).status, 200);
    // The mail thread works in order: once the known address's mail is there, the unknown one
    // would have been too.
    EXPECT_FALSE(last_mailed_link().empty());
    EXPECT_EQ(mail_count(), 1u);
    const HttpResult again = svc->post("/auth/v1/recover", {{"email", "admin@test.example"}});
    EXPECT_EQ(again.status, 429);
    EXPECT_EQ(again.json()["error"]["message"], "Email rate limit exceeded");
}

TEST_F(AuthFlow, TotpEnrolmentRaisesTheSessionToAal2AndRefusesReplays) {
    const std::string token = sign_in_token();
    const Json factor = send("POST", "/auth/v1/factors",
                             {{"factor_type", "totp"}, {"issuer", "Velmora Hospital"}, {"friendly_name", "Authenticator App"}},
                             token)
                            .json();
    ASSERT_TRUE(factor.contains("id")) << factor;
    EXPECT_TRUE(factor["totp"]["qr_code"].get<std::string>().starts_with("data:image/svg+xml"));
    EXPECT_TRUE(factor["totp"]["uri"].get<std::string>().starts_with("otpauth://totp/Velmora%20Hospital:"));
    const std::string secret = *auth::totp::base32_decode(factor["totp"]["secret"].get<std::string>());
    const std::string base = "/auth/v1/factors/" + factor["id"].get<std::string>();

    const auto now_step = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count() / 30;
    const std::string code = auth::totp::code_at(secret, now_step);
    const Json challenge = send("POST", base + "/challenge", Json::object(), token).json();
    EXPECT_EQ(send("POST", base + "/verify", {{"challenge_id", challenge["id"]}, {"code", "000000"}}, token).status, 422);
    const HttpResult verified = send("POST", base + "/verify", {{"challenge_id", challenge["id"]}, {"code", code}}, token);
    ASSERT_EQ(verified.status, 200) << verified.body;

    const Json aal = get("/auth/v1/aal", token).json();
    EXPECT_EQ(aal["currentLevel"], "aal2");
    EXPECT_EQ(aal["nextLevel"], "aal2");

    // A new sign-in starts at aal1: actions wait for the second factor, the session action answers.
    const std::string second = sign_in_token();
    EXPECT_EQ(svc->action("probeRead", Json::object(), second)["error"], "401 Unauthorized");
    const Json session = svc->action("getCurrentUserSessionAction", Json::object(), second)["data"];
    EXPECT_EQ(session["aalLevel"], "aal1");
    EXPECT_EQ(session["nextAalLevel"], "aal2");
    EXPECT_EQ(session["mfaFactorsCount"], 1);
    EXPECT_EQ(send("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, second).status, 403);
    EXPECT_EQ(send("DELETE", base, Json::object(), second).status, 403);

    const Json replay_challenge = send("POST", base + "/challenge", Json::object(), second).json();
    EXPECT_EQ(send("POST", base + "/verify", {{"challenge_id", replay_challenge["id"]}, {"code", code}}, second).status, 422);

    const Json factors = get("/auth/v1/factors", token).json();
    ASSERT_EQ(factors["totp"].size(), 1u);
    EXPECT_EQ(factors["totp"][0]["status"], "verified");
    EXPECT_EQ(factors["totp"][0]["friendly_name"], "Authenticator App");
    EXPECT_EQ(svc->action("probeRead", Json::object(), token)["success"], true);
    EXPECT_EQ(send("DELETE", base, Json::object(), token).status, 200);
}

}  // namespace
}  // namespace vhms::test
