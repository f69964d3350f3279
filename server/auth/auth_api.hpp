#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/session_builder.hpp"
#include "auth/mailer.hpp"
#include "auth/sessions.hpp"
#include "auth/signin_throttle.hpp"
#include "core/crypto.hpp"
#include "core/db/pool.hpp"
#include "core/http/message.hpp"
#include "core/http/router.hpp"
#include "core/json.hpp"
#include "core/rate_limiter.hpp"
#include "core/settings.hpp"
#include "core/worker_pool.hpp"

namespace vhms::auth {

// The /auth/v1 endpoints: sign-in, refresh, sign-out, current user, password update, recovery
// mail with token hash or PKCE, TOTP factors and assurance level. Answers are JSON; failures
// are 4xx with {"error": {"message", "code"}}.
class AuthApi {
public:
    AuthApi(const Settings& settings, db::Pool& pool, SessionBuilder& sessions);
    void add_routes(http::Router& router);

    http::Response token(const http::Request& req);
    http::Response logout(const http::Request& req);
    http::Response get_user(const http::Request& req);
    http::Response update_user(const http::Request& req);
    http::Response recover(const http::Request& req);
    http::Response verify(const http::Request& req);
    http::Response list_factors(const http::Request& req);
    http::Response enroll_factor(const http::Request& req);
    http::Response factor_action(const http::Request& req);  // challenge, verify, delete
    http::Response assurance_level(const http::Request& req);

private:
    http::Response password_grant(const http::Request& req, const Json& body);
    http::Response refresh_grant(const Json& body);
    http::Response pkce_grant(const http::Request& req, const Json& body);
    http::Response challenge_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id);
    http::Response verify_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id,
                                 const Json& body, const ClientInfo& client);
    http::Response count_wrong_code(db::Connection& conn, const AuthState& auth, const std::string& factor_id,
                                    const std::string& challenge_id, const ClientInfo& client);
    http::Response delete_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id,
                                 const ClientInfo& client);

    std::optional<AuthState> bearer(db::Connection& conn, const http::Request& req);
    // The answer to a request whose token does not authenticate: 403 "user_disabled" when it
    // belongs to a blocked account, else 401.
    http::Response refused(db::Connection& conn, const http::Request& req);
    Json user_json(db::Connection& conn, const std::string& user_id);
    // Runs on the mail thread.
    void send_recovery_mail(const std::string& email, const std::string& return_address, const std::string& challenge,
                            const ClientInfo& client);

    const Settings& settings_;
    db::Pool& pool_;
    SessionBuilder& sessions_;
    RateLimiter limiter_;
    SignInThrottle throttle_{limiter_};
    Mailer mailer_;
    crypto::SecretBox secrets_;
    // Last member: stopped (and drained) first, while everything its jobs use still exists.
    WorkerPool outbox_{1, 256};
};

// Helpers shared by the endpoint files.
http::Response auth_error(int status, std::string_view message, std::string_view code);
http::Response auth_json(int status, const Json& body);
std::optional<Json> parse_object(const std::string& body);
// A string field of a request body; "" when absent or not a string.
std::string text_field(const Json& body, const char* key);
// An e-mail address as accounts store it: trimmed, lower case.
std::string normalized_email(std::string_view typed);
// The address a recovery link returns to: one of `origins` followed by a plain path, with
// anything after the path dropped, so nothing a caller writes reaches the mail but the path.
std::optional<std::string> recovery_return_address(std::string_view url, const std::vector<std::string>& origins);
// Every recovery link and code of the account not yet used stops working.
void invalidate_recovery_links(db::Connection& conn, std::string_view user_id);
std::string bearer_token(const http::Request& req);
ClientInfo client_of(const http::Request& req);

}  // namespace vhms::auth
