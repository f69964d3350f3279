/*
 * Manages sign-in sessions and their random tokens in the database, storing only SHA-256 digests
 * of each token. start_session and refresh_session run their own BEGIN/COMMIT on the given
 * connection and mint tokens through issue_tokens, rolling back and rethrowing on any exception.
 * authenticate reads a token's state through auth_token_state, and auth_unchanged_params lets a
 * later transaction recheck that state's fingerprint.
 */
#include "auth/sessions.hpp"

#include "auth/security_events.hpp"
#include "core/crypto.hpp"

namespace vhms::auth {
namespace {
std::string digest(std::string_view token) { return crypto::sha256(token); }

std::string seconds(auto duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

TokenPair issue_tokens(db::Connection& conn, std::string_view session_id) {
    // Housekeeping on every issue: drops access tokens that expired more than an hour ago.
    conn.exec("DELETE FROM auth_access_tokens WHERE expires_at < now() - interval '1 hour'");
    TokenPair pair;
    pair.access_token = crypto::random_token();
    pair.refresh_token = crypto::random_token();
    pair.session_id = std::string(session_id);
    auto r = conn.exec(
        "INSERT INTO auth_access_tokens (token_hash, session_id, expires_at) "
        "VALUES ($1::bytea, $2, now() + make_interval(secs => $3::int)) "
        "RETURNING extract(epoch FROM expires_at)::bigint",
        db::Params(db::bytea_hex(digest(pair.access_token)), session_id, seconds(kAccessTokenLifetime)));
    conn.exec("INSERT INTO auth_refresh_tokens (token_hash, session_id) VALUES ($1::bytea, $2)",
              db::Params(db::bytea_hex(digest(pair.refresh_token)), session_id));
    pair.expires_in = std::chrono::duration_cast<std::chrono::seconds>(kAccessTokenLifetime).count();
    // expires_at comes from the database clock, as Unix seconds, so it matches the stored expiry;
    // expires_in is the fixed lifetime of 3600 seconds.
    pair.expires_at = r[0].i64(0);
    return pair;
}
}  // namespace

TokenPair start_session(db::Connection& conn, std::string_view user_id, const ClientInfo& client, SessionKind kind) {
    const std::string_view how = kind == SessionKind::recovery ? "recovery" : "password";
    conn.exec("BEGIN");
    try {
        auto r = conn.exec(
            "INSERT INTO auth_sessions (user_id, expires_at, ip_address, user_agent, kind) "
            "VALUES ($1, now() + make_interval(secs => $2::int), $3, $4, $5) RETURNING id",
            db::Params(user_id, seconds(kSessionLifetime), client.ip_address, client.user_agent.substr(0, 512), how));
        TokenPair pair = issue_tokens(conn, r[0].str(0));
        // Recorded on the same connection before COMMIT, so the session and its LOGIN event commit
        // or roll back together.
        record_security_event(conn, user_id, {"LOGIN", "auth_session", pair.session_id, {{"method", how}}}, client);
        conn.exec("COMMIT");
        return pair;
    } catch (...) {
        conn.exec_script("ROLLBACK");
        throw;
    }
}

std::optional<AuthState> authenticate(db::Connection& conn, std::string_view access_token) {
    if (access_token.empty()) return std::nullopt;
    auto r = conn.exec("SELECT * FROM auth_token_state($1::bytea, $2::int)",
                       db::Params(db::bytea_hex(digest(access_token)), seconds(kSessionIdleTimeout)));
    if (r.empty()) return std::nullopt;
    // Columns 0-4 and 6-8 of auth_token_state fill the state in field order. Column 5 is not
    // stored but decides whether last_seen_at is moved.
    AuthState state{r[0].str(0), r[0].str(1),     r[0].str(2),     r[0].str(3), static_cast<int>(r[0].i64(4)),
                    r[0].boolean(6), r[0].boolean(7), r[0].str(8)};
    if (r[0].boolean(5)) conn.exec("UPDATE auth_sessions SET last_seen_at = now() WHERE id = $1", db::Params(state.session_id));
    return state;
}

// Parameters in the order kAuthUnchangedSql binds them: the token digest, the idle timeout in
// seconds, and the fingerprint read earlier.
db::Params auth_unchanged_params(std::string_view access_token, const AuthState& state) {
    return db::Params(db::bytea_hex(digest(access_token)), seconds(kSessionIdleTimeout), state.fingerprint);
}

std::optional<TokenPair> refresh_session(db::Connection& conn, std::string_view refresh_token) {
    if (refresh_token.empty()) return std::nullopt;
    conn.exec("BEGIN");
    try {
        // FOR UPDATE locks the token and session rows, so concurrent refreshes with one token run
        // one after another and each sees the other's used_at.
        auto r = conn.exec(
            "SELECT rt.session_id, rt.used_at IS NULL, rt.used_at > now() - make_interval(secs => $2::int), "
            " s.revoked_at IS NULL AND s.expires_at > now() "
            "   AND s.last_seen_at > now() - make_interval(secs => $3::int) AND NOT " + std::string(kBlockedProfileSql) +
            " FROM auth_refresh_tokens rt JOIN auth_sessions s ON s.id = rt.session_id "
            "LEFT JOIN profiles p ON p.id = s.user_id "
            "WHERE rt.token_hash = $1::bytea FOR UPDATE OF rt, s",
            db::Params(db::bytea_hex(digest(refresh_token)), seconds(kRefreshGrace), seconds(kSessionIdleTimeout)));
        std::optional<TokenPair> pair;
        if (!r.empty()) {
            const std::string session_id = r[0].str(0);
            const bool unused = r[0].boolean(1);
            const bool within_grace = r[0].boolean(2);
            const bool session_ok = r[0].boolean(3);
            // A live session whose token is unused, or was first used within kRefreshGrace (10
            // seconds), gets a new pair. A dead or blocked session gets nothing and no revocation.
            if (session_ok && (unused || within_grace)) {
                // coalesce keeps the first use time, so the grace is measured from the first
                // refresh, not the latest.
                conn.exec("UPDATE auth_refresh_tokens SET used_at = coalesce(used_at, now()) WHERE token_hash = $1::bytea",
                          db::Params(db::bytea_hex(digest(refresh_token))));
                conn.exec("UPDATE auth_sessions SET last_seen_at = now() WHERE id = $1", db::Params(session_id));
                pair = issue_tokens(conn, session_id);
            } else if (session_ok) {
                // A refresh token replayed long after use means it leaked: end the session.
                revoke_session(conn, session_id, "refresh_token_reused");
            }
        }
        // Committed even without a pair, so a revocation for reuse persists.
        conn.exec("COMMIT");
        return pair;
    } catch (...) {
        conn.exec_script("ROLLBACK");
        throw;
    }
}

void revoke_session(db::Connection& conn, std::string_view session_id, std::string_view reason) {
    // Only an unrevoked session is stamped, so the first reason and time stay; its access tokens
    // are deleted at once.
    conn.exec("UPDATE auth_sessions SET revoked_at = now(), revoked_reason = $2 WHERE id = $1 AND revoked_at IS NULL",
              db::Params(session_id, reason));
    conn.exec("DELETE FROM auth_access_tokens WHERE session_id = $1", db::Params(session_id));
}

void revoke_user_sessions(db::Connection& conn, std::string_view user_id, std::string_view reason,
                          std::string_view except_session_id) {
    // The exception is compared as text. The default empty string matches no id, so every live
    // session of the user is revoked.
    conn.exec("UPDATE auth_sessions SET revoked_at = now(), revoked_reason = $3 "
              "WHERE user_id = $1 AND revoked_at IS NULL AND id::text <> $2",
              db::Params(user_id, except_session_id, reason));
}

bool token_of_blocked_account(db::Connection& conn, std::string_view token, TokenKind kind) {
    if (token.empty()) return false;
    // The table name is one of two fixed literals, never caller text; the token itself goes in
    // only as a parameter.
    const std::string tokens = kind == TokenKind::access ? "auth_access_tokens" : "auth_refresh_tokens";
    // The inner join to profiles means a token whose user has no profile row is never reported as
    // blocked.
    return !conn.exec("SELECT 1 FROM " + tokens + " t JOIN auth_sessions s ON s.id = t.session_id "
                      "JOIN profiles p ON p.id = s.user_id WHERE t.token_hash = $1::bytea AND " +
                          std::string(kBlockedProfileSql),
                      db::Params(db::bytea_hex(digest(token))))
                .empty();
}

Json token_response(const TokenPair& tokens, const Json& user) {
    return {{"access_token", tokens.access_token}, {"token_type", "bearer"},      {"expires_in", tokens.expires_in},
            {"expires_at", tokens.expires_at},     {"refresh_token", tokens.refresh_token}, {"user", user}};
}

}  // namespace vhms::auth
