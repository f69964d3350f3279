#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/pg.hpp"
#include "core/json.hpp"

namespace vhms::auth {

inline constexpr auto kAccessTokenLifetime = std::chrono::hours(1);
inline constexpr auto kSessionIdleTimeout = std::chrono::hours(12);
inline constexpr auto kSessionLifetime = std::chrono::days(7);
// Several pages of one workstation may refresh with the same token at once.
inline constexpr auto kRefreshGrace = std::chrono::seconds(10);

struct TokenPair {
    std::string access_token;
    std::string refresh_token;
    std::string session_id;
    std::int64_t expires_in = 0;
    std::int64_t expires_at = 0;  // Unix seconds
};

// Who a valid access token speaks for, checked against the database on every request so a
// revoked session or a suspended account is refused at once.
struct AuthState {
    std::string session_id;
    std::string user_id;
    std::string email;
    std::string aal;
    int verified_factors = 0;
    bool recovery = false;               // began from a recovery link
    bool must_change_password = false;   // a temporary password is still in use
    std::string fingerprint;             // of all the above, as the database reads it
};

struct ClientInfo {
    std::string ip_address;
    std::string user_agent;
};

// How a sign-in began: with the password, or from a recovery link (which may set a new password
// without the old one).
enum class SessionKind { password, recovery };

// A new sign-in and its tokens, recorded as a security event in the same transaction.
TokenPair start_session(db::Connection& conn, std::string_view user_id, const ClientInfo& client, SessionKind kind);
std::optional<AuthState> authenticate(db::Connection& conn, std::string_view access_token);
// A statement for a transaction's guard (`db::Transaction::guard`): it fails with
// `kAuthChangedState` unless the token still reads as `state` did.
inline constexpr std::string_view kAuthUnchangedSql =
    "SELECT CASE WHEN EXISTS (SELECT FROM auth_token_state($1::bytea, $2::int) WHERE fingerprint = $3) "
    "THEN true ELSE auth_token_changed() END";
inline constexpr std::string_view kAuthChangedState = "VH401";
db::Params auth_unchanged_params(std::string_view access_token, const AuthState& state);
// A new pair for a refresh token that is unused or was used within the grace; reuse after the
// grace revokes the whole session. Blocked accounts cannot refresh.
std::optional<TokenPair> refresh_session(db::Connection& conn, std::string_view refresh_token);
// `reason` says why ("sign_out", "password_changed", "refresh_token_reused", ...).
void revoke_session(db::Connection& conn, std::string_view session_id, std::string_view reason);
// Access tokens of the ended sessions stay until they expire (they no longer authenticate), so a
// suspended user's next request can still be told why it was refused.
void revoke_user_sessions(db::Connection& conn, std::string_view user_id, std::string_view reason,
                          std::string_view except_session_id = "");

// Whether a presented token, valid or not, belongs to an account that is blocked now: the
// client then tells "your account was suspended" apart from an expired sign-in.
enum class TokenKind { access, refresh };
bool token_of_blocked_account(db::Connection& conn, std::string_view token, TokenKind kind);
inline constexpr std::string_view kAccountDeactivated = "ACCOUNT_DEACTIVATED";

Json token_response(const TokenPair& tokens, const Json& user);
// SQL condition over a profiles row `p` (or its absence) that blocks an account.
inline constexpr std::string_view kBlockedProfileSql =
    "(p.id IS NOT NULL AND (NOT p.is_active OR coalesce(p.account_status, 'ACTIVE') IN ('SUSPENDED', 'DISABLED')))";

}  // namespace vhms::auth
