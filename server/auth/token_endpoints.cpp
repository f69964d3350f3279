/*
 * Handles the token, sign-out, user and assurance endpoints of AuthApi, combining the sign-in
 * throttle, the session functions and security events. Each handler takes a pooled connection,
 * authenticates bearers through bearer, and answers with auth_error or auth_json. Password checks
 * pass the throttle before the stored hash is read, and each failed check is counted. A password
 * change runs its updates, revocations and event in one transaction.
 */
#include <algorithm>
#include <chrono>

#include "auth/auth_api.hpp"
#include "auth/password.hpp"
#include "auth/security_events.hpp"
#include "core/log.hpp"

namespace vhms::auth {
namespace {

http::Response too_many_requests(std::chrono::seconds wait) {
    http::Response res = auth_error(429, "Too many requests", "over_request_rate_limit");
    // Retry-After is never below one second, even for a zero wait.
    res.set_header("Retry-After", std::to_string(std::max<long long>(wait.count(), 1)));
    return res;
}

// Bounded before anything else looks at them: an address or password this long is no one's.
bool oversized(const Json& body) {
    return text_field(body, "email").size() > kMaxEmailBytes || text_field(body, "password").size() > kMaxPasswordBytes ||
           text_field(body, "current_password").size() > kMaxPasswordBytes;
}

http::Response too_long() {
    return auth_error(400, "The email address or password is too long.", "validation_failed");
}
}  // namespace

http::Response AuthApi::token(const http::Request& req) {
    const std::string grant = req.query_param("grant_type");
    // The per-address block is checked before the body is parsed, and only for the password grant.
    // It answers with a fixed 15-minute wait.
    if (grant == "password" && throttle_.address_blocked(req.remote_address))
        return too_many_requests(std::chrono::minutes(15));
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    if (grant == "password") return password_grant(req, *body);
    if (grant == "refresh_token") return refresh_grant(*body);
    if (grant == "pkce") return pkce_grant(req, *body);
    return auth_error(400, "Unsupported grant type", "validation_failed");
}

http::Response AuthApi::password_grant(const http::Request& req, const Json& body) {
    // Size limits come before normalising or throttling, so oversized text never reaches the
    // limiter.
    if (oversized(body)) return too_long();
    const std::string email = normalized_email(text_field(body, "email"));
    const std::string password = text_field(body, "password");
    if (email.empty() || password.empty()) return auth_error(400, "Invalid login credentials", "invalid_credentials");
    // An address still paused for this account gets 429 with the remaining seconds, before the
    // database is touched.
    if (const auto wait = throttle_.wait_before_attempt(email, req.remote_address); wait.count() > 0)
        return too_many_requests(wait);

    auto conn = pool_.acquire();
    auto r = conn->exec(
        "SELECT u.id, u.password_hash, u.email_confirmed_at IS NOT NULL, " + std::string(kBlockedProfileSql) +
            " FROM auth_users u LEFT JOIN profiles p ON p.id = u.id WHERE u.email = $1",
        db::Params(email));
    const bool known = !r.empty();
    // An unknown email takes the burn_verification_time path and is then treated exactly like a
    // wrong password.
    const bool password_ok = known ? verify_password(r[0].str(1), password) : (burn_verification_time(password), false);
    if (!password_ok) {
        // Failures are counted for known and unknown emails alike, so probing unknown emails is
        // throttled too; only known accounts get a LOGIN_FAILED event.
        const int failures = throttle_.failed(email, req.remote_address);
        if (known)
            record_security_event(*conn, r[0].str(0),
                                  {"LOGIN_FAILED", "auth_user", "", {{"reason", "invalid_password"}, {"recent_failures", failures}}},
                                  client_of(req));
        log::warn("auth.signin_failed", {{"remote", req.remote_address}});
        return auth_error(400, "Invalid login credentials", "invalid_credentials");
    }
    // The pair's counter resets before the confirmation and block checks, since the password
    // itself was right.
    throttle_.succeeded(email, req.remote_address);
    const std::string user_id = r[0].str(0);
    // An unconfirmed email is refused with no security event and no session.
    if (!r[0].boolean(2)) return auth_error(400, "Email not confirmed", "email_not_confirmed");
    // Checked after the password, so a stranger cannot learn which accounts are blocked.
    if (r[0].boolean(3)) {
        record_security_event(*conn, user_id, {"LOGIN_BLOCKED", "auth_user", "", {{"reason", "account_blocked"}}},
                              client_of(req));
        return auth_error(400, "User disabled", "user_disabled");
    }

    // start_session commits the session, tokens and LOGIN event as one transaction.
    const TokenPair tokens = start_session(*conn, user_id, client_of(req), SessionKind::password);
    log::info("auth.signin", {{"user", user_id}, {"remote", req.remote_address}});
    return auth_json(200, token_response(tokens, user_json(*conn, user_id)));
}

http::Response AuthApi::refresh_grant(const Json& body) {
    auto conn = pool_.acquire();
    const std::string refresh_token = text_field(body, "refresh_token");
    const auto tokens = refresh_session(*conn, refresh_token);
    // The token is checked for a blocked account only when refresh fails, turning the refusal into
    // 403 user_disabled instead of not found.
    if (!tokens && token_of_blocked_account(*conn, refresh_token, TokenKind::refresh))
        return auth_error(403, "User disabled", "user_disabled");
    if (!tokens) return auth_error(400, "Invalid Refresh Token: Refresh Token Not Found", "refresh_token_not_found");
    // The session row exists because refresh_session just issued tokens for it, so row 0 is
    // present.
    auto user = conn->exec("SELECT user_id FROM auth_sessions WHERE id = $1", db::Params(tokens->session_id));
    return auth_json(200, token_response(*tokens, user_json(*conn, user[0].str(0))));
}

http::Response AuthApi::logout(const http::Request& req) {
    auto conn = pool_.acquire();
    if (const auto auth = bearer(*conn, req)) {
        // Without a valid bearer nothing is revoked, and the answer is still 204.
        revoke_session(*conn, auth->session_id, "sign_out");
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

// A new password needs the second factor when the account has one, and either the current
// password or a sign-in that came from a recovery link: a session left open at a desk is not
// enough to take the account over.
http::Response AuthApi::update_user(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    if (oversized(*body)) return too_long();
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    const auto it = body->find("password");
    // A body without a password changes nothing and returns the current user.
    if (it == body->end()) return auth_json(200, user_json(*conn, auth->user_id));
    if (!it->is_string() || !password_long_enough(it->get<std::string>()))
        return auth_error(422, "Password should be at least 8 characters.", "weak_password");
    // With a verified factor, the session must be aal2 before any password check.
    if (auth->verified_factors > 0 && auth->aal != "aal2")
        return auth_error(403, "AAL2 required to change the password", "insufficient_aal");
    // A recovery session skips the current password; any other session must prove it, under the
    // same throttle as sign-in.
    if (!auth->recovery) {
        const std::string current = text_field(*body, "current_password");
        if (current.empty())
            return auth_error(400, "The current password is required to set a new one.", "reauthentication_needed");
        if (const auto wait = throttle_.wait_before_attempt(auth->email, req.remote_address); wait.count() > 0)
            return too_many_requests(wait);
        auto stored = conn->exec("SELECT password_hash FROM auth_users WHERE id = $1", db::Params(auth->user_id));
        // A missing user row counts as a wrong password.
        if (stored.empty() || !verify_password(stored[0].str(0), current)) {
            const int failures = throttle_.failed(auth->email, req.remote_address);
            record_security_event(*conn, auth->user_id,
                                  {"UPDATE_FAILED", "password", "", {{"reason", "current_password_wrong"}, {"recent_failures", failures}}},
                                  client_of(req));
            return auth_error(400, "The current password is not correct.", "invalid_credentials");
        }
        throttle_.succeeded(auth->email, req.remote_address);
    }

    // Hashing is done before BEGIN, so the transaction holds only the writes.
    const std::string hash = hash_password(it->get<std::string>());
    conn->exec("BEGIN");
    try {
        conn->exec("UPDATE auth_users SET password_hash = $2, password_changed_at = clock_timestamp(), "
                   " updated_at = now() WHERE id = $1",
                   db::Params(auth->user_id, hash));
        // The new password replaces any temporary one in the same step.
        conn->exec("UPDATE profiles SET must_change_password = false, updated_at = now() WHERE id = $1",
                   db::Params(auth->user_id));
        // Every other session of the user is revoked; the current one stays signed in.
        revoke_user_sessions(*conn, auth->user_id, "password_changed", auth->session_id);
        // Outstanding recovery links are invalidated in the same transaction as the new hash.
        invalidate_recovery_links(*conn, auth->user_id);
        record_security_event(*conn, auth->user_id,
                              {"UPDATE", "password", "",
                               {{"method", auth->recovery ? "recovery_link" : "current_password"},
                                {"replaced_temporary_password", auth->must_change_password}}},
                              client_of(req));
        conn->exec("COMMIT");
    } catch (...) {
        conn->exec_script("ROLLBACK");
        throw;
    }
    sessions_.forget(auth->session_id);
    log::info("auth.password_changed", {{"user", auth->user_id}});
    return auth_json(200, user_json(*conn, auth->user_id));
}

http::Response AuthApi::assurance_level(const http::Request& req) {
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    Json methods = Json::array({{{"method", "password"}}});
    // totp is listed only when the session is already aal2, while nextLevel is aal2 whenever a
    // factor is verified.
    if (auth->aal == "aal2") methods.push_back({{"method", "totp"}});
    return auth_json(200, {{"currentLevel", auth->aal},
                           {"nextLevel", auth->verified_factors > 0 ? "aal2" : "aal1"},
                           {"currentAuthenticationMethods", methods}});
}

}  // namespace vhms::auth
