#include <chrono>

#include "auth/auth_api.hpp"
#include "auth/security_events.hpp"
#include "core/log.hpp"

namespace vhms::auth {
namespace {
constexpr auto kLinkLifetime = std::chrono::hours(1);
constexpr int kMailsPerAddressWindow = 1;
constexpr auto kMailWindow = std::chrono::seconds(60);
constexpr int kRecoveriesPerClient = 10;
constexpr auto kClientWindow = std::chrono::hours(1);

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

bool base64url_text(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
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

std::optional<std::string> recovery_return_address(std::string_view url, const std::vector<std::string>& origins) {
    for (const auto& origin : origins) {
        if (!url.starts_with(origin)) continue;
        std::string_view rest = url.substr(origin.size());
        if (rest.empty()) return origin + "/auth/confirm";
        if (rest.front() != '/') continue;
        rest = rest.substr(0, rest.find_first_of("?#"));
        const bool plain = std::all_of(rest.begin(), rest.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        });
        if (!plain || rest.size() > 200 || rest.find("//") != std::string_view::npos ||
            rest.find("..") != std::string_view::npos)
            return std::nullopt;
        return origin + std::string(rest);
    }
    return std::nullopt;
}

void invalidate_recovery_links(db::Connection& conn, std::string_view user_id) {
    conn.exec("UPDATE auth_one_time_tokens SET used_at = now() WHERE user_id = $1 AND used_at IS NULL",
              db::Params(user_id));
}

// Whatever the address, the answer is the same and comes at once: whether it has an account,
// and the mail itself, are dealt with on the mail thread.
http::Response AuthApi::recover(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    if (text_field(*body, "email").size() > kMaxEmailBytes)
        return auth_error(400, "The email address is too long.", "validation_failed");
    const std::string email = normalized_email(text_field(*body, "email"));
    std::string redirect = req.query_param("redirect_to");
    if (redirect.empty()) redirect = text_field(*body, "redirect_to");
    const std::string challenge = text_field(*body, "code_challenge");
    const std::string method = text_field(*body, "code_challenge_method");
    if (email.empty()) return auth_error(400, "An email address is required", "validation_failed");
    if (redirect.empty()) redirect = settings_.public_url + "/auth/confirm";
    const auto return_address = recovery_return_address(redirect, settings_.redirect_origins());
    if (!return_address) return auth_error(400, "Redirect address is not allowed", "validation_failed");
    if (!challenge.empty() && ((method != "s256" && method != "S256") || challenge.size() != 43 || !base64url_text(challenge)))
        return auth_error(400, "Only an S256 code challenge is supported", "validation_failed");

    if (!limiter_.allow("recover-ip:" + req.remote_address, kRecoveriesPerClient,
                        std::chrono::duration_cast<std::chrono::seconds>(kClientWindow)) ||
        (well_formed_email(email) && !limiter_.allow("recover:" + email, kMailsPerAddressWindow, kMailWindow)))
        return auth_error(429, "Email rate limit exceeded", "over_email_send_rate_limit");
    if (!well_formed_email(email)) return auth_json(200, Json::object());

    const ClientInfo client = client_of(req);
    const bool queued = outbox_.try_submit([this, email, link = *return_address, challenge, client] {
        try {
            send_recovery_mail(email, link, challenge, client);
        } catch (const std::exception& e) {
            log::error("auth.recovery_mail_failed", {{"error", e.what()}});
        }
    });
    if (!queued) log::error("auth.recovery_mail_dropped", {{"reason", "the mail queue is full"}});
    return auth_json(200, Json::object());
}

void AuthApi::send_recovery_mail(const std::string& email, const std::string& return_address,
                                 const std::string& challenge, const ClientInfo& client) {
    auto conn = pool_.acquire();
    auto user = conn->exec("SELECT id FROM auth_users WHERE email = $1", db::Params(email));
    if (user.empty() || !account_usable(*conn, user[0].str(0))) return;
    const std::string user_id = user[0].str(0);

    const std::string token = crypto::random_token();
    const std::string kind = challenge.empty() ? "recovery" : "pkce";
    conn->exec("BEGIN");
    try {
        // Only the newest link works: an older one lying in a mailbox is no way in.
        invalidate_recovery_links(*conn, user_id);
        conn->exec(
            "INSERT INTO auth_one_time_tokens (token_hash, user_id, kind, code_challenge, expires_at) "
            "VALUES ($1::bytea, $2, $3, nullif($4, ''), now() + make_interval(secs => $5::int))",
            db::Params(db::bytea_hex(crypto::sha256(token)), user_id, kind, challenge,
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kLinkLifetime).count())));
        record_security_event(*conn, user_id, {"RECOVERY_REQUESTED", "password", "", nullptr}, client);
        conn->exec("COMMIT");
    } catch (...) {
        conn->exec_script("ROLLBACK");
        throw;
    }
    const std::string link = kind == "pkce" ? return_address + "?code=" + query_escape(token)
                                            : return_address + "?token_hash=" + query_escape(token) + "&type=recovery";
    mailer_.send(email, "Velmora Hospital: reset your password",
                 "A password reset was requested for your VHMS account.\r\n\r\n"
                 "Open this link within one hour to choose a new password:\r\n" + link +
                     "\r\n\r\nIf you did not ask for this, ignore this message; your password stays as it is.\r\n");
    log::info("auth.recovery_requested", {{"user", user_id}});
}

http::Response AuthApi::verify(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    if (text_field(*body, "type") != "recovery") return auth_error(400, "Unsupported verification type", "validation_failed");
    auto conn = pool_.acquire();
    std::string challenge;
    const auto user_id = consume(*conn, text_field(*body, "token_hash"), "recovery", challenge);
    if (!user_id || !account_usable(*conn, *user_id))
        return auth_error(403, "Email link is invalid or has expired", "otp_expired");
    const TokenPair tokens = start_session(*conn, *user_id, client_of(req), SessionKind::recovery);
    return auth_json(200, token_response(tokens, user_json(*conn, *user_id)));
}

http::Response AuthApi::pkce_grant(const http::Request& req, const Json& body) {
    const std::string verifier = text_field(body, "code_verifier");
    if (verifier.size() < 43 || verifier.size() > 128)
        return auth_error(400, "Invalid code verifier", "validation_failed");
    auto conn = pool_.acquire();
    std::string challenge;
    const auto user_id = consume(*conn, text_field(body, "auth_code"), "pkce", challenge);
    if (!user_id || !crypto::constant_time_equal(crypto::base64url(crypto::sha256(verifier)), challenge) ||
        !account_usable(*conn, *user_id))
        return auth_error(403, "Authorization code is invalid or has expired", "flow_state_expired");
    const TokenPair tokens = start_session(*conn, *user_id, client_of(req), SessionKind::recovery);
    return auth_json(200, token_response(tokens, user_json(*conn, *user_id)));
}

}  // namespace vhms::auth
