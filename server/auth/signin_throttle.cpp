/*
 * Decides when password sign-ins pause or are refused, using rate-limiter counters under three
 * keys: per address, per account email, and per email-and-address pair. failed bumps the counters
 * within kFailureWindow, and succeeded clears only the pair. wait_before_attempt turns the pair's
 * and the account's counts into a pause through signin_pause.
 */
#include "auth/signin_throttle.hpp"

#include <algorithm>

namespace vhms::auth {
namespace {
constexpr int kFailuresPerAddress = 50;
constexpr int kFreeFailures = 5;
constexpr int kRepeatFailures = 2;
constexpr auto kFailureWindow = std::chrono::seconds(15 * 60);
constexpr auto kLongestPause = std::chrono::seconds(5 * 60);

std::string address_key(const std::string& address) { return "signin-ip:" + address; }
std::string account_key(const std::string& email) { return "signin:" + email; }
std::string pair_key(const std::string& email, const std::string& address) {
    return "signin:" + email + "|" + address;
}
}  // namespace

bool well_formed_email(std::string_view email) {
    if (email.empty() || email.size() > kMaxEmailBytes) return false;
    const auto at = email.find('@');
    // Rejects a leading or trailing '@', a missing one, or more than one.
    if (at == 0 || at == std::string_view::npos || at + 1 == email.size() ||
        email.find('@', at + 1) != std::string_view::npos)
        return false;
    return std::none_of(email.begin(), email.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; });
}

std::chrono::seconds signin_pause(int failures) {
    if (failures < kFreeFailures) return std::chrono::seconds(0);
    // Doublings are capped at 16 so the shift stays small. For example, 5 failures give 1 s and 8
    // give 8 s; 14 would give 512 s but is capped to 300 s.
    const int doublings = std::min(failures - kFreeFailures, 16);
    return std::min(std::chrono::seconds(1LL << doublings), kLongestPause);
}

bool SignInThrottle::address_blocked(const std::string& address) {
    return limiter_.read(address_key(address)).events >= kFailuresPerAddress;
}

std::chrono::seconds SignInThrottle::wait_before_attempt(const std::string& email, const std::string& address) {
    if (!well_formed_email(email)) return std::chrono::seconds(0);
    const auto pair = limiter_.read(pair_key(email, address));
    if (pair.events == 0) return std::chrono::seconds(0);
    // One typo is the owner's; an address failing again for an account under attack from
    // elsewhere is slowed by the whole attack, so many addresses buy no more guesses.
    const int failures =
        pair.events < kRepeatFailures ? pair.events : std::max(pair.events, limiter_.read(account_key(email)).events);
    const auto due = signin_pause(failures) - pair.since_last;
    return due > RateLimiter::Clock::duration::zero() ? std::chrono::ceil<std::chrono::seconds>(due)
                                                       : std::chrono::seconds(0);
}

int SignInThrottle::failed(const std::string& email, const std::string& address) {
    // The address is counted even for a malformed email, so address blocking covers junk input
    // too; malformed text never becomes a per-account key.
    limiter_.count(address_key(address), kFailureWindow);
    if (!well_formed_email(email)) return 0;
    limiter_.count(pair_key(email, address), kFailureWindow);
    limiter_.count(account_key(email), kFailureWindow);
    return limiter_.read(account_key(email)).events;
}

void SignInThrottle::succeeded(const std::string& email, const std::string& address) {
    limiter_.reset(pair_key(email, address));
}

}  // namespace vhms::auth
