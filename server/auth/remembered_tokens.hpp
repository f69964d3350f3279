#pragma once
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "auth/sessions.hpp"

namespace vhms::auth {

// What recent access tokens read as, so an action need not read it in a round trip of its own.
// Only a hint: whoever uses an entry checks it again inside its transaction
// (`kAuthUnchangedSql`). An entry lives a short while, so the session's last-seen time, moved
// by a full reading, stays current.
class RememberedTokens {
public:
    explicit RememberedTokens(std::chrono::milliseconds ttl = std::chrono::seconds(30)) : ttl_(ttl) {}

    std::optional<AuthState> find(std::string_view access_token);
    void remember(std::string_view access_token, const AuthState& state);
    void forget(std::string_view access_token);

private:
    struct Entry {
        AuthState state;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;  // by the token's digest, never the token
    std::chrono::milliseconds ttl_;
};

}  // namespace vhms::auth
