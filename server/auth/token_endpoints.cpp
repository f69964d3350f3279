#include <chrono>

#include "auth/auth_api.hpp"
#include "auth/password.hpp"
#include "core/log.hpp"

namespace vhms::auth {
namespace {
constexpr int kFailuresPerAccount = 10;
constexpr int kFailuresPerAddress = 50;
constexpr auto kFailureWindow = std::chrono::minutes(15);

std::string lower_trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string string_field(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

http::Response AuthApi::token(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    const std::string grant = req.query_param("grant_type");
    if (grant == "password") return password_grant(req, *body);
    if (grant == "refresh_token") return refresh_grant(*body);
    if (grant == "pkce") return pkce_grant(req, *body);
    return auth_error(400, "Unsupported grant type", "validation_failed");
}

http::Response AuthApi::password_grant(const http::Request& req, const Json& body) {
    const std::string email = lower_trimmed(string_field(body, "email"));
    const std::string password = string_field(body, "password");
    if (email.empty() || password.empty()) return auth_error(400, "Invalid login credentials", "invalid_credentials");

    const std::string account_key = "signin:" + email;
    const std::string address_key = "signin-ip:" + req.remote_address;
    const auto window = std::chrono::duration_cast<std::chrono::seconds>(kFailureWindow);
    if (limiter_.exceeded(account_key, kFailuresPerAccount, window) ||
        limiter_.exceeded(address_key, kFailuresPerAddress, window))
        return auth_error(429, "Too many requests", "over_request_rate_limit");

    auto conn = pool_.acquire();
    auto r = conn->exec(
        "SELECT u.id, u.password_hash, u.email_confirmed_at IS NOT NULL, " + std::string(kBlockedProfileSql) +
            " FROM auth_users u LEFT JOIN profiles p ON p.id = u.id WHERE u.email = $1",
        db::Params(email));
    const bool known = !r.empty();
    const bool password_ok = known ? verify_password(r[0].str(1), password) : (burn_verification_time(password), false);
    if (!password_ok) {
        limiter_.count(account_key, window);
        limiter_.count(address_key, window);
        log::warn("auth.signin_failed", {{"remote", req.remote_address}});
        return auth_error(400, "Invalid login credentials", "invalid_credentials");
    }
    limiter_.reset(account_key);
    if (!r[0].boolean(2)) return auth_error(400, "Email not confirmed", "email_not_confirmed");
    // Checked after the password, so a stranger cannot learn which accounts are blocked.
    if (r[0].boolean(3)) return auth_error(400, "User disabled", "user_disabled");

    const std::string user_id = r[0].str(0);
    const TokenPair tokens = start_session(*conn, user_id, client_of(req));
    log::info("auth.signin", {{"user", user_id}, {"remote", req.remote_address}});
    return auth_json(200, token_response(tokens, user_json(*conn, user_id)));
}

http::Response AuthApi::refresh_grant(const Json& body) {
    auto conn = pool_.acquire();
    const std::string refresh_token = string_field(body, "refresh_token");
    const auto tokens = refresh_session(*conn, refresh_token);
    if (!tokens && token_of_blocked_account(*conn, refresh_token, TokenKind::refresh))
        return auth_error(403, "User disabled", "user_disabled");
    if (!tokens) return auth_error(400, "Invalid Refresh Token: Refresh Token Not Found", "refresh_token_not_found");
    auto user = conn->exec("SELECT user_id FROM auth_sessions WHERE id = $1", db::Params(tokens->session_id));
    return auth_json(200, token_response(*tokens, user_json(*conn, user[0].str(0))));
}

http::Response AuthApi::logout(const http::Request& req) {
    auto conn = pool_.acquire();
    if (const auto auth = bearer(*conn, req)) {
        revoke_session(*conn, auth->session_id);
        sessions_.forget(auth->session_id);
    }
    return http::Response{204, {{"Cache-Control", "no-store"}}, ""};
}

http::Response AuthApi::get_user(const http::Request& req) {
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    return auth_json(200, user_json(*conn, auth->user_id));
}

http::Response AuthApi::update_user(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    const auto it = body->find("password");
    if (it != body->end()) {
        if (!it->is_string() || !password_long_enough(it->get<std::string>()))
            return auth_error(422, "Password should be at least 8 characters.", "weak_password");
        const std::string hash = hash_password(it->get<std::string>());
        conn->exec("BEGIN");
        try {
            conn->exec("UPDATE auth_users SET password_hash = $2, password_changed_at = clock_timestamp(), "
                       " updated_at = now() WHERE id = $1",
                       db::Params(auth->user_id, hash));
            // The new password replaces any temporary one in the same step.
            conn->exec("UPDATE profiles SET must_change_password = false, updated_at = now() WHERE id = $1",
                       db::Params(auth->user_id));
            revoke_user_sessions(*conn, auth->user_id, auth->session_id);
            conn->exec("COMMIT");
        } catch (...) {
            conn->exec_script("ROLLBACK");
            throw;
        }
        sessions_.forget(auth->session_id);
        log::info("auth.password_changed", {{"user", auth->user_id}});
    }
    return auth_json(200, user_json(*conn, auth->user_id));
}

http::Response AuthApi::assurance_level(const http::Request& req) {
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    Json methods = Json::array({{{"method", "password"}}});
    if (auth->aal == "aal2") methods.push_back({{"method", "totp"}});
    return auth_json(200, {{"currentLevel", auth->aal},
                           {"nextLevel", auth->verified_factors > 0 ? "aal2" : "aal1"},
                           {"currentAuthenticationMethods", methods}});
}

}  // namespace vhms::auth
