#include <chrono>

#include "auth/auth_api.hpp"
#include "auth/security_events.hpp"
#include "auth/totp.hpp"
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/log.hpp"

namespace vhms::auth {
namespace {
constexpr std::string_view kIssuer = "Velmora Hospital";
constexpr auto kChallengeLifetime = std::chrono::minutes(5);
// Holding the password must not be enough to pass the second factor by trying codes.
constexpr int kWrongCodesPerChallenge = 5;
constexpr int kWrongCodesPerAccount = 10;
constexpr int kChallengesPerAccount = 20;
constexpr std::string_view kFailureWindow = "15 minutes";
constexpr std::string_view kLockout = "15 minutes";
// An enrolment left half-done is forgotten after this.
constexpr std::string_view kUnverifiedLifetime = "1 hour";

std::string seconds_text(auto duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

// Adding or removing a factor while a verified one exists needs the second factor itself.
bool needs_second_factor(const AuthState& auth) { return auth.verified_factors > 0 && auth.aal != "aal2"; }

http::Response password_change_first() {
    return auth_error(403, "Change your password first.", "password_change_required");
}

http::Response verification_locked() {
    return auth_error(429, "Too many wrong codes: second-factor verification is locked for 15 minutes.", "mfa_locked");
}

void forget_unfinished_enrolments(db::Connection& conn, const std::string& user_id) {
    conn.exec("DELETE FROM auth_factors WHERE user_id = $1 AND status = 'unverified' "
              "AND created_at < now() - $2::interval",
              db::Params(user_id, kUnverifiedLifetime));
}

bool verification_locked_for(db::Connection& conn, const std::string& user_id) {
    return conn.exec("SELECT 1 FROM auth_users WHERE id = $1 AND mfa_locked_until > now()", db::Params(user_id))
               .size() > 0;
}
}  // namespace

http::Response AuthApi::list_factors(const http::Request& req) {
    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    forget_unfinished_enrolments(*conn, auth->user_id);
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
    if (auth->must_change_password) return password_change_first();
    if (needs_second_factor(*auth)) return auth_error(403, "AAL2 required to enroll a new factor", "insufficient_aal");
    const std::string type = text_field(*body, "factor_type");
    if (!type.empty() && type != "totp") return auth_error(400, "Only TOTP factors are supported", "validation_failed");
    std::string friendly = text_field(*body, "friendly_name");
    if (friendly.size() > 100) friendly.resize(100);
    std::string issuer = text_field(*body, "issuer");
    if (issuer.empty()) issuer = kIssuer;
    if (issuer.size() > 100) issuer.resize(100);

    forget_unfinished_enrolments(*conn, auth->user_id);
    const std::string secret = crypto::random_bytes(20);
    const std::string secret_b32 = totp::base32_encode(secret);
    conn->exec("BEGIN");
    std::string id;
    try {
        id = conn->exec("INSERT INTO auth_factors (user_id, friendly_name, secret_sealed) VALUES ($1, nullif($2, ''), $3) "
                        "RETURNING id",
                        db::Params(auth->user_id, friendly, secrets_.seal(secret)))[0]
                 .str(0);
        record_security_event(*conn, auth->user_id, {"CREATE", "mfa_factor", id, {{"friendly_name", friendly}}},
                              client_of(req));
        conn->exec("COMMIT");
    } catch (...) {
        conn->exec_script("ROLLBACK");
        throw;
    }
    const std::string uri = totp::otpauth_uri(issuer, auth->email, secret_b32);
    log::info("auth.factor_enrolled", {{"user", auth->user_id}});
    return auth_json(200, {{"id", id},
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
    if (!args::is_uuid(factor_id)) return auth_error(404, "Factor not found", "mfa_factor_not_found");

    auto conn = pool_.acquire();
    const auto auth = bearer(*conn, req);
    if (!auth) return refused(*conn, req);
    if (req.method == "DELETE" && verb.empty()) return delete_factor(*conn, *auth, factor_id, client_of(req));
    if (req.method == "POST" && verb == "challenge") return challenge_factor(*conn, *auth, factor_id);
    if (req.method == "POST" && verb == "verify") {
        const auto body = parse_object(req.body);
        if (!body) return auth_error(400, "Malformed request body", "bad_json");
        return verify_factor(*conn, *auth, factor_id, *body, client_of(req));
    }
    return auth_error(404, "Not found", "not_found");
}

// Once an account has a verified factor, only a verified factor lifts a sign-in to aal2; a
// factor still being enrolled can be checked only from a sign-in that already passed.
http::Response AuthApi::challenge_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id) {
    if (verification_locked_for(conn, auth.user_id)) return verification_locked();
    const auto recent = conn.exec(
        "SELECT count(*) FROM auth_challenges c JOIN auth_factors f ON f.id = c.factor_id "
        "WHERE f.user_id = $1 AND c.created_at > now() - $2::interval",
        db::Params(auth.user_id, kFailureWindow));
    if (recent[0].i64(0) >= kChallengesPerAccount)
        return auth_error(429, "Too many second-factor challenges; wait a few minutes and try again.",
                          "over_request_rate_limit");
    auto r = conn.exec(
        "INSERT INTO auth_challenges (factor_id, session_id, expires_at) "
        "SELECT f.id, $3, now() + make_interval(secs => $4::int) FROM auth_factors f "
        "WHERE f.id = $1 AND f.user_id = $2 AND (f.status = 'verified' "
        " OR (f.created_at > now() - $5::interval AND ($6 OR NOT EXISTS "
        "   (SELECT 1 FROM auth_factors v WHERE v.user_id = f.user_id AND v.status = 'verified')))) "
        "RETURNING id, extract(epoch FROM expires_at)::bigint",
        db::Params(factor_id, auth.user_id, auth.session_id, seconds_text(kChallengeLifetime), kUnverifiedLifetime,
                   auth.aal == "aal2"));
    if (r.empty()) return auth_error(404, "Factor not found", "mfa_factor_not_found");
    return auth_json(200, {{"id", r[0].str(0)}, {"type", "totp"}, {"expires_at", r[0].i64(1)}});
}

http::Response AuthApi::verify_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id,
                                      const Json& body, const ClientInfo& client) {
    const std::string challenge_id = text_field(body, "challenge_id");
    const std::string code = text_field(body, "code");
    if (!args::is_uuid(challenge_id)) return auth_error(404, "Challenge not found", "mfa_challenge_not_found");
    std::optional<http::Response> refusal;
    conn.exec("BEGIN");
    try {
        auto r = conn.exec(
            "SELECT f.secret_sealed, f.last_used_step, c.expires_at > now(), extract(epoch FROM now())::bigint, "
            " f.status = 'verified', u.mfa_locked_until > now() "
            "FROM auth_challenges c JOIN auth_factors f ON f.id = c.factor_id JOIN auth_users u ON u.id = f.user_id "
            "WHERE c.id = $1 AND f.id = $2 AND f.user_id = $3 AND c.session_id = $4 AND c.verified_at IS NULL "
            " AND c.failed_attempts < $5 "
            " AND (f.status = 'verified' OR (f.created_at > now() - $6::interval AND ($7 OR NOT EXISTS "
            "   (SELECT 1 FROM auth_factors v WHERE v.user_id = f.user_id AND v.status = 'verified')))) "
            "FOR UPDATE OF f, c, u",
            db::Params(challenge_id, factor_id, auth.user_id, auth.session_id, kWrongCodesPerChallenge,
                       kUnverifiedLifetime, auth.aal == "aal2"));
        if (r.empty()) {
            refusal = auth_error(404, "Challenge not found", "mfa_challenge_not_found");
        } else if (r[0].boolean(5)) {
            refusal = verification_locked();
        } else if (!r[0].boolean(2)) {
            refusal = auth_error(422, "Challenge has expired", "mfa_challenge_expired");
        }
        if (refusal) {
            conn.exec("ROLLBACK");
            return *refusal;
        }
        const bool activating = !r[0].boolean(4);
        const auto secret = secrets_.open(r[0].str(0));
        if (!secret) throw std::runtime_error("a stored factor secret could not be opened; check VHMS_SECRET_KEY");
        const auto step = totp::match(*secret, code, r[0].i64(3), r[0].i64(1));
        if (!step) {
            refusal = count_wrong_code(conn, auth, factor_id, challenge_id, client);
            conn.exec("COMMIT");
            log::warn("auth.factor_code_refused", {{"user", auth.user_id}});
            return *refusal;
        }
        conn.exec("UPDATE auth_factors SET status = 'verified', last_used_step = $2, updated_at = now() WHERE id = $1",
                  db::Params(factor_id, *step));
        conn.exec("UPDATE auth_challenges SET verified_at = now() WHERE id = $1", db::Params(challenge_id));
        conn.exec("UPDATE auth_sessions SET aal = 'aal2' WHERE id = $1", db::Params(auth.session_id));
        record_security_event(conn, auth.user_id, {"VERIFY", "mfa_factor", factor_id, {{"activated", activating}}},
                              client);
        conn.exec("COMMIT");
    } catch (...) {
        conn.exec_script("ROLLBACK");
        throw;
    }
    log::info("auth.factor_verified", {{"user", auth.user_id}});
    return auth_json(200, {{"aal", "aal2"}, {"factor_id", factor_id}});
}

// Inside the verification's transaction: the wrong code is counted against the challenge and
// the account, and enough of them lock verification with an audit record saying so.
http::Response AuthApi::count_wrong_code(db::Connection& conn, const AuthState& auth, const std::string& factor_id,
                                         const std::string& challenge_id, const ClientInfo& client) {
    conn.exec("UPDATE auth_challenges SET failed_attempts = failed_attempts + 1 WHERE id = $1", db::Params(challenge_id));
    conn.exec("DELETE FROM auth_mfa_failures WHERE user_id = $1 AND failed_at < now() - interval '1 day'",
              db::Params(auth.user_id));
    conn.exec("INSERT INTO auth_mfa_failures (user_id, factor_id) VALUES ($1, $2)", db::Params(auth.user_id, factor_id));
    const auto recent = conn.exec(
        "SELECT count(*) FROM auth_mfa_failures WHERE user_id = $1 AND failed_at > now() - $2::interval",
        db::Params(auth.user_id, kFailureWindow))[0].i64(0);
    record_security_event(conn, auth.user_id, {"VERIFY_FAILED", "mfa_factor", factor_id, {{"recent_failures", recent}}},
                          client);
    if (recent < kWrongCodesPerAccount) return auth_error(422, "Invalid TOTP code entered", "mfa_verification_failed");
    conn.exec("UPDATE auth_users SET mfa_locked_until = now() + $2::interval WHERE id = $1",
              db::Params(auth.user_id, kLockout));
    record_security_event(conn, auth.user_id, {"LOCKOUT", "mfa_factor", factor_id, {{"locked_for", kLockout}}}, client);
    log::warn("auth.factor_locked", {{"user", auth.user_id}});
    return verification_locked();
}

http::Response AuthApi::delete_factor(db::Connection& conn, const AuthState& auth, const std::string& factor_id,
                                      const ClientInfo& client) {
    if (auth.must_change_password) return password_change_first();
    if (needs_second_factor(auth)) return auth_error(403, "AAL2 required to unenroll a factor", "insufficient_aal");
    conn.exec("BEGIN");
    try {
        auto r = conn.exec("DELETE FROM auth_factors WHERE id = $1 AND user_id = $2 RETURNING status",
                           db::Params(factor_id, auth.user_id));
        if (r.empty()) {
            conn.exec("ROLLBACK");
            return auth_error(404, "Factor not found", "mfa_factor_not_found");
        }
        record_security_event(conn, auth.user_id, {"DELETE", "mfa_factor", factor_id, {{"status", r[0].str(0)}}},
                              client);
        conn.exec("COMMIT");
    } catch (...) {
        conn.exec_script("ROLLBACK");
        throw;
    }
    log::info("auth.factor_removed", {{"user", auth.user_id}});
    return auth_json(200, {{"id", factor_id}});
}

}  // namespace vhms::auth
