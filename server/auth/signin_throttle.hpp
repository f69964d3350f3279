#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/rate_limiter.hpp"

namespace vhms::auth {

inline constexpr std::size_t kMaxEmailBytes = 320;
inline constexpr std::size_t kMaxPasswordBytes = 1024;

// Text that could be an account's address: one "@" with text on both sides, no blanks or
// control characters, at most kMaxEmailBytes. Only such text is ever kept as a limiter key.
bool well_formed_email(std::string_view email);

// How long an address that keeps failing for an account waits before its next attempt is even
// checked: nothing for the first few failures, then doubling, at most a few minutes.
std::chrono::seconds signin_pause(int failures);

// Password sign-in throttling. A stranger cannot lock a colleague out: the account's failures
// slow down only the addresses that have themselves failed for it (and are never a refusal,
// only a pause), so the owner's correct password from a clean address always goes through. An
// address failing for many accounts is refused outright for a while.
class SignInThrottle {
public:
    explicit SignInThrottle(RateLimiter& limiter) : limiter_(limiter) {}

    // Checked before anything else is read.
    bool address_blocked(const std::string& address);
    // The wait still due before this address may try this account; zero when it may try now.
    std::chrono::seconds wait_before_attempt(const std::string& email, const std::string& address);
    // Counts a failed attempt and returns the account's failures in the window. Only well-formed
    // addresses are kept per account.
    int failed(const std::string& email, const std::string& address);
    void succeeded(const std::string& email, const std::string& address);

private:
    RateLimiter& limiter_;
};

}  // namespace vhms::auth
