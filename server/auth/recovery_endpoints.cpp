#include <chrono>

#include "auth/auth_api.hpp"
#include "core/log.hpp"

namespace vhms::auth {
namespace {
constexpr auto kLinkLifetime = std::chrono::hours(1);
constexpr int kMailsPerAddressWindow = 1;
constexpr auto kMailWindow = std::chrono::seconds(60);
constexpr int kRecoveriesPerClient = 10;
constexpr auto kClientWindow = std::chrono::hours(1);

std::string field(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string lower_trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string query_escape(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The one-time token is single use: the UPDATE only succeeds for the first caller.
std::optional<std::string> consume(db::Connection& conn, std::string_view token, std::string_view kind,
                                   std::string& code_challenge) {
    auto r = conn.exec(
        "UPDATE auth_one_time_tokens SET used_at = now() "
        "WHERE token_hash = $1::bytea AND kind = $2 AND used_at IS NULL AND expires_at > now() "
        "RETURNING user_id, coalesce(code_challenge, '')",
        db::Params(db::bytea_hex(crypto::sha256(token)), kind));
    if (r.empty()) return std::nullopt;
    code_challenge = r[0].str(1);
    return r[0].str(0);
}

bool account_usable(db::Connection& conn, const std::string& user_id) {
    return !conn.exec("SELECT 1 FROM auth_users u LEFT JOIN profiles p ON p.id = u.id WHERE u.id = $1 AND NOT " +
                          std::string(kBlockedProfileSql),
                      db::Params(user_id))
                .empty();
}
}  // namespace

http::Response AuthApi::recover(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    const std::string email = lower_trimmed(field(*body, "email"));
    std::string redirect = req.query_param("redirect_to");
    if (redirect.empty()) redirect = field(*body, "redirect_to");
    const std::string challenge = field(*body, "code_challenge");
    const std::string method = field(*body, "code_challenge_method");
    if (email.empty()) return auth_error(400, "An email address is required", "validation_failed");
    if (redirect.empty()) redirect = settings_.public_url + "/auth/confirm";
    if (!redirect_allowed(redirect)) return auth_error(400, "Redirect address is not allowed", "validation_failed");
    if (!challenge.empty() && method != "s256" && method != "S256")
        return auth_error(400, "Only the S256 code challenge method is supported", "validation_failed");

    if (!limiter_.allow("recover-ip:" + req.remote_address, kRecoveriesPerClient,
                        std::chrono::duration_cast<std::chrono::seconds>(kClientWindow)) ||
        !limiter_.allow("recover:" + email, kMailsPerAddressWindow, kMailWindow))
        return auth_error(429, "Email rate limit exceeded", "over_email_send_rate_limit");

    auto conn = pool_.acquire();
    auto user = conn->exec("SELECT id FROM auth_users WHERE email = $1", db::Params(email));
    // The answer is the same whether or not the address has an account.
    if (user.empty() || !account_usable(*conn, user[0].str(0))) return auth_json(200, Json::object());

    const std::string token = crypto::random_token();
    const std::string kind = challenge.empty() ? "recovery" : "pkce";
    conn->exec(
        "INSERT INTO auth_one_time_tokens (token_hash, user_id, kind, code_challenge, expires_at) "
        "VALUES ($1::bytea, $2, $3, nullif($4, ''), now() + make_interval(secs => $5::int))",
        db::Params(db::bytea_hex(crypto::sha256(token)), user[0].str(0), kind, challenge,
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kLinkLifetime).count())));
    const char separator = redirect.find('?') == std::string::npos ? '?' : '&';
    const std::string link = kind == "pkce" ? redirect + separator + "code=" + query_escape(token)
                                            : redirect + separator + "token_hash=" + query_escape(token) + "&type=recovery";
    mailer_.send(email, "Velmora Hospital: reset your password",
                 "A password reset was requested for your VHMS account.\r\n\r\n"
                 "Open this link within one hour to choose a new password:\r\n" + link +
                     "\r\n\r\nIf you did not ask for this, ignore this message; your password stays as it is.\r\n");
    log::info("auth.recovery_requested", {{"user", user[0].str(0)}});
    return auth_json(200, Json::object());
}

http::Response AuthApi::verify(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    if (field(*body, "type") != "recovery") return auth_error(400, "Unsupported verification type", "validation_failed");
    auto conn = pool_.acquire();
    std::string challenge;
    const auto user_id = consume(*conn, field(*body, "token_hash"), "recovery", challenge);
    if (!user_id || !account_usable(*conn, *user_id))
        return auth_error(403, "Email link is invalid or has expired", "otp_expired");
    const TokenPair tokens = start_session(*conn, *user_id, client_of(req));
    return auth_json(200, token_response(tokens, user_json(*conn, *user_id)));
}

http::Response AuthApi::pkce_grant(const http::Request& req, const Json& body) {
    const std::string verifier = field(body, "code_verifier");
    if (verifier.size() < 43 || verifier.size() > 128)
        return auth_error(400, "Invalid code verifier", "validation_failed");
    auto conn = pool_.acquire();
    std::string challenge;
    const auto user_id = consume(*conn, field(body, "auth_code"), "pkce", challenge);
    if (!user_id || !crypto::constant_time_equal(crypto::base64url(crypto::sha256(verifier)), challenge) ||
        !account_usable(*conn, *user_id))
        return auth_error(403, "Authorization code is invalid or has expired", "flow_state_expired");
    const TokenPair tokens = start_session(*conn, *user_id, client_of(req));
    return auth_json(200, token_response(tokens, user_json(*conn, *user_id)));
}

}  // namespace vhms::auth
