/*
 * Provides the HTTP auth endpoints and the helpers they share. The constructor builds the mailer
 * and the secret box from Settings. add_routes binds each path to a member handler, and paths
 * under /auth/v1/factors/ are matched by prefix for POST and DELETE so factor_action serves them
 * all. bearer and refused read the Authorization header on each call, and auth_error's responses
 * go through auth_json, which adds Cache-Control: no-store.
 */
#include "auth/auth_api.hpp"

#include "core/db/json_rows.hpp"
#include "core/json_input.hpp"

namespace vhms::auth {

AuthApi::AuthApi(const Settings& settings, db::Pool& pool, SessionBuilder& sessions)
    : settings_(settings),
      pool_(pool),
      sessions_(sessions),
      mailer_(settings.smtp_url, settings.mail_from, settings.mail_dir),
      secrets_(crypto::SecretBox::from_setting(settings.secret_key_hex, settings.secret_key_file())) {}

void AuthApi::add_routes(http::Router& router) {
    using R = const http::Request&;
    router.exact("POST", "/auth/v1/token", [this](R r) { return token(r); });
    router.exact("POST", "/auth/v1/logout", [this](R r) { return logout(r); });
    router.exact("GET", "/auth/v1/user", [this](R r) { return get_user(r); });
    router.exact("PUT", "/auth/v1/user", [this](R r) { return update_user(r); });
    router.exact("POST", "/auth/v1/recover", [this](R r) { return recover(r); });
    router.exact("POST", "/auth/v1/verify", [this](R r) { return verify(r); });
    router.exact("GET", "/auth/v1/factors", [this](R r) { return list_factors(r); });
    router.exact("POST", "/auth/v1/factors", [this](R r) { return enroll_factor(r); });
    router.prefix("POST", "/auth/v1/factors/", [this](R r) { return factor_action(r); });
    router.prefix("DELETE", "/auth/v1/factors/", [this](R r) { return factor_action(r); });
    router.exact("GET", "/auth/v1/aal", [this](R r) { return assurance_level(r); });
}

std::optional<AuthState> AuthApi::bearer(db::Connection& conn, const http::Request& req) {
    return authenticate(conn, bearer_token(req));
}

http::Response AuthApi::refused(db::Connection& conn, const http::Request& req) {
    // A token of a blocked account gets 403 user_disabled; any other token gets 401
    // session_not_found.
    if (token_of_blocked_account(conn, bearer_token(req), TokenKind::access))
        return auth_error(403, "User disabled", "user_disabled");
    return auth_error(401, "Invalid or expired session", "session_not_found");
}

Json AuthApi::user_json(db::Connection& conn, const std::string& user_id) {
    // aud and role are fixed strings. Through the LEFT JOIN, a user without a profile gets a null
    // full_name and must_change_password false.
    auto r = conn.exec(
        "SELECT u.id, u.email, 'authenticated' AS aud, 'authenticated' AS role, u.email_confirmed_at, "
        " u.created_at, u.updated_at, "
        " jsonb_build_object('full_name', p.full_name, 'must_change_password', coalesce(p.must_change_password, false)) "
        "   AS user_metadata "
        "FROM auth_users u LEFT JOIN profiles p ON p.id = u.id WHERE u.id = $1",
        db::Params(user_id));
    // An unknown user id yields JSON null.
    return r.empty() ? Json(nullptr) : db::row_json(r, 0);
}

http::Response auth_error(int status, std::string_view message, std::string_view code) {
    const Json body = {{"error", {{"message", message}, {"code", code}}}};
    return auth_json(status, body);
}

http::Response auth_json(int status, const Json& body) {
    http::Response res = http::Response::json(status, body.dump());
    res.set_header("Cache-Control", "no-store");
    return res;
}

std::optional<Json> parse_object(const std::string& body) {
    // An empty body counts as an empty object. Malformed JSON or a top level that is not an object
    // returns nullopt.
    if (body.empty()) return Json::object();
    auto parsed = parse_request_json(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

std::string text_field(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string normalized_email(std::string_view typed) {
    const auto first = typed.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    std::string s(typed.substr(first, typed.find_last_not_of(" \t\r\n") - first + 1));
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string bearer_token(const http::Request& req) {
    const std::string_view header = req.header("authorization");
    constexpr std::string_view kPrefix = "Bearer ";
    // The header must be longer than "Bearer ", so a bare scheme gives an empty token. The scheme
    // is compared without regard to case, so "BEARER abc" gives abc, while everything after the
    // seven-character prefix is kept as is.
    if (header.size() <= kPrefix.size()) return {};
    std::string scheme(header.substr(0, kPrefix.size()));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer ") return {};
    return std::string(header.substr(kPrefix.size()));
}

ClientInfo client_of(const http::Request& req) {
    return {req.remote_address, std::string(req.header("user-agent"))};
}

}  // namespace vhms::auth
