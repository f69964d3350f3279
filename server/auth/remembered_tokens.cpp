/*
 * Caches what an access token authenticated as, keyed by the token's SHA-256 digest and guarded by
 * one mutex. find returns a stored state younger than the ttl and drops an older one, remember
 * stores or overwrites an entry, and forget drops it.
 */
#include "auth/remembered_tokens.hpp"

#include "core/crypto.hpp"

namespace vhms::auth {
namespace {
// Cap on stored entries. When it is reached, remember prunes expired entries and, if the map is
// still full, empties it.
constexpr std::size_t kMaxEntries = 20'000;
}

std::optional<AuthState> RememberedTokens::find(std::string_view access_token) {
    if (access_token.empty()) return std::nullopt;
    const std::string key = crypto::sha256(access_token);
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    if (std::chrono::steady_clock::now() - it->second.at >= ttl_) {
        entries_.erase(it);
        return std::nullopt;
    }
    return it->second.state;
}

void RememberedTokens::remember(std::string_view access_token, const AuthState& state) {
    const auto now = std::chrono::steady_clock::now();
    std::string key = crypto::sha256(access_token);
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kMaxEntries) {
        std::erase_if(entries_, [&](const auto& kv) { return now - kv.second.at >= ttl_; });
        if (entries_.size() >= kMaxEntries) entries_.clear();
    }
    entries_.insert_or_assign(std::move(key), Entry{state, now});
}

void RememberedTokens::forget(std::string_view access_token) {
    const std::string key = crypto::sha256(access_token);
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

}  // namespace vhms::auth
