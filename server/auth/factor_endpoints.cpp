#include <chrono>

#include "auth/auth_api.hpp"
#include "auth/totp.hpp"
#include "core/db/json_rows.hpp"
#include "core/log.hpp"

namespace vhms::auth {
namespace {
constexpr std::string_view kIssuer = "Velmora Hospital";
constexpr auto kChallengeLifetime = std::chrono::minutes(5);

// Adding or removing a factor while a verified one exists needs the second factor itself.
bool needs_second_factor(const AuthState& auth) { return auth.verified_factors > 0 && auth.aal != "aal2"; }

std::string field(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool looks_like_uuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}
}  // namespace

http::Response AuthApi::list_factors(const http::Request& req) {
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    auto r = conn->exec(
        "SELECT id, friendly_name, factor_type, status, created_at, updated_at FROM auth_factors "
        "WHERE user_id = $1 ORDER BY created_at",
        db::Params(auth->user_id));
    Json all = db::rows_json(r);
    Json totp = Json::array();
    for (const auto& f : all)
        if (f["status"] == "verified") totp.push_back(f);
    return auth_json(200, {{"all", all}, {"totp", totp}});
}

http::Response AuthApi::enroll_factor(const http::Request& req) {
    const auto body = parse_object(req.body);
    if (!body) return auth_error(400, "Malformed request body", "bad_json");
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    if (needs_second_factor(*auth)) return auth_error(403, "AAL2 required to enroll a new factor", "insufficient_aal");
    const std::string type = field(*body, "factor_type");
    if (!type.empty() && type != "totp") return auth_error(400, "Only TOTP factors are supported", "validation_failed");
    std::string friendly = field(*body, "friendly_name");
    if (friendly.size() > 100) friendly.resize(100);
    const std::string issuer = field(*body, "issuer").empty() ? std::string(kIssuer) : field(*body, "issuer");

    const std::string secret = crypto::random_bytes(20);
    const std::string secret_b32 = totp::base32_encode(secret);
    auto r = conn->exec(
        "INSERT INTO auth_factors (user_id, friendly_name, secret_sealed) VALUES ($1, nullif($2, ''), $3) RETURNING id",
        db::Params(auth->user_id, friendly, secrets_.seal(secret)));
    const std::string uri = totp::otpauth_uri(issuer, auth->email, secret_b32);
    log::info("auth.factor_enrolled", {{"user", auth->user_id}});
    return auth_json(200, {{"id", r[0].str(0)},
                           {"type", "totp"},
                           {"friendly_name", friendly},
                           {"totp", {{"qr_code", totp::qr_svg_data_uri(uri)}, {"secret", secret_b32}, {"uri", uri}}}});
}

http::Response AuthApi::factor_action(const http::Request& req) {
    // /auth/v1/factors/{id}, /auth/v1/factors/{id}/challenge, /auth/v1/factors/{id}/verify
    std::string_view rest = std::string_view(req.path).substr(std::string_view("/auth/v1/factors/").size());
    const auto slash = rest.find('/');
    const std::string factor_id(rest.substr(0, slash));
    const std::string_view verb = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (!looks_like_uuid(factor_id)) return auth_error(404, "Factor not found", "mfa_factor_not_found");

    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    if (req.method == "DELETE" && verb.empty()) return delete_factor(*conn, *auth, factor_id);
    if (req.method == "POST" && verb == "challenge") return challenge_factor(*conn, *auth, factor_id);
    if (req.method == "POST" && verb == "verify") {
        const auto body = parse_object(req.body);
        if (!body) return auth_error(400, "Malformed request body", "bad_json");
        return verify_factor(*conn, *auth, factor_id, *body);
    }
    return auth_error(404, "Not found", "not_found");
}

http::Response AuthApi::challenge_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id) {
    auto r = conn.exec(
        "INSERT INTO auth_challenges (factor_id, session_id, expires_at) "
        "SELECT id, $3, now() + make_interval(secs => $4::int) FROM auth_factors WHERE id = $1 AND user_id = $2 "
        "RETURNING id, extract(epoch FROM expires_at)::bigint",
        db::Params(factor_id, auth.user_id, auth.session_id,
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kChallengeLifetime).count())));
    if (r.empty()) return auth_error(404, "Factor not found", "mfa_factor_not_found");
    return auth_json(200, {{"id", r[0].str(0)}, {"type", "totp"}, {"expires_at", r[0].i64(1)}});
}

http::Response AuthApi::verify_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id, const Json& body) {
    const std::string challenge_id = field(body, "challenge_id");
    const std::string code = field(body, "code");
    if (!looks_like_uuid(challenge_id)) return auth_error(404, "Challenge not found", "mfa_challenge_not_found");
    conn.exec("BEGIN");
    try {
        auto r = conn.exec(
            "SELECT f.secret_sealed, f.last_used_step, c.expires_at > now(), extract(epoch FROM now())::bigint "
            "FROM auth_challenges c JOIN auth_factors f ON f.id = c.factor_id "
            "WHERE c.id = $1 AND f.id = $2 AND f.user_id = $3 AND c.session_id = $4 AND c.verified_at IS NULL "
            "FOR UPDATE OF f, c",
            db::Params(challenge_id, factor_id, auth.user_id, auth.session_id));
        if (r.empty()) {
            conn.exec("ROLLBACK");
            return auth_error(404, "Challenge not found", "mfa_challenge_not_found");
        }
        if (!r[0].boolean(2)) {
            conn.exec("ROLLBACK");
            return auth_error(422, "Challenge has expired", "mfa_challenge_expired");
        }
        const auto secret = secrets_.open(r[0].str(0));
        if (!secret) throw std::runtime_error("a stored factor secret could not be opened; check VHMS_SECRET_KEY");
        const auto step = totp::match(*secret, code, r[0].i64(3), r[0].i64(1));
        if (!step) {
            conn.exec("ROLLBACK");
            log::warn("auth.factor_code_refused", {{"user", auth.user_id}});
            return auth_error(422, "Invalid TOTP code entered", "mfa_verification_failed");
        }
        conn.exec("UPDATE auth_factors SET status = 'verified', last_used_step = $2, updated_at = now() WHERE id = $1",
                   db::Params(factor_id, *step));
        conn.exec("UPDATE auth_challenges SET verified_at = now() WHERE id = $1", db::Params(challenge_id));
        conn.exec("UPDATE auth_sessions SET aal = 'aal2' WHERE id = $1", db::Params(auth.session_id));
        conn.exec("COMMIT");
    } catch (...) {
        conn.exec_script("ROLLBACK");
        throw;
    }
    log::info("auth.factor_verified", {{"user", auth.user_id}});
    return auth_json(200, {{"aal", "aal2"}, {"factor_id", factor_id}});
}

http::Response AuthApi::delete_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id) {
    if (needs_second_factor(auth)) return auth_error(403, "AAL2 required to unenroll a factor", "insufficient_aal");
    auto r = conn.exec("DELETE FROM auth_factors WHERE id = $1 AND user_id = $2 RETURNING id",
                        db::Params(factor_id, auth.user_id));
    if (r.empty()) return auth_error(404, "Factor not found", "mfa_factor_not_found");
    log::info("auth.factor_removed", {{"user", auth.user_id}});
    return auth_json(200, {{"id", factor_id}});
}

}  // namespace vhms::auth
