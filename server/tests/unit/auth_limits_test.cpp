#include <gtest/gtest.h>

#include <thread>

#include "auth/auth_api.hpp"
#include "auth/mailer.hpp"
#include "auth/signin_throttle.hpp"
#include "core/rate_limiter.hpp"

namespace {

using namespace std::chrono_literals;
using vhms::RateLimiter;
using vhms::auth::SignInThrottle;

TEST(RateLimiter, HoldsAtMostItsCapacityDroppingTheLeastRecentlyUsed) {
    RateLimiter limiter(3, 1h);
    for (const char* key : {"a", "b", "c"}) limiter.count(key, 60s);
    limiter.count("a", 60s);  // "b" is now the least recently used
    for (int i = 0; i < 1000; ++i) limiter.count("flood-" + std::to_string(i), 60s);
    limiter.count("a", 60s);
    EXPECT_LE(limiter.size(), 3u);
    EXPECT_EQ(limiter.read("b").events, 0);
    EXPECT_EQ(limiter.read("a").events, 1);  // evicted by the flood, counted afresh
}

TEST(RateLimiter, ReadingNeverStoresAndEndedWindowsArePruned) {
    RateLimiter limiter(100, 1h);
    EXPECT_EQ(limiter.read("never-counted").events, 0);
    EXPECT_EQ(limiter.size(), 0u);
    EXPECT_TRUE(limiter.allow("k", 2, 60s));
    EXPECT_TRUE(limiter.allow("k", 2, 60s));
    EXPECT_FALSE(limiter.allow("k", 2, 60s));
    EXPECT_EQ(limiter.read("k").events, 2);
    limiter.count("short", 0s);
    limiter.prune();
    EXPECT_EQ(limiter.size(), 1u);
    limiter.reset("k");
    EXPECT_EQ(limiter.size(), 0u);
}

TEST(RateLimiter, ItsTimerPrunesWithoutAnyCaller) {
    RateLimiter limiter(100, 20ms);
    for (int i = 0; i < 50; ++i) limiter.count("gone-" + std::to_string(i), 0s);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (limiter.size() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(limiter.size(), 0u);
}

TEST(SignInThrottle, PausesGrowWithFailuresAndStayBounded) {
    const std::pair<int, long> cases[] = {{0, 0}, {4, 0}, {5, 1}, {6, 2}, {12, 128}, {14, 300}, {1000, 300}};
    for (const auto& [failures, seconds] : cases) EXPECT_EQ(vhms::auth::signin_pause(failures).count(), seconds) << failures;
}

TEST(SignInThrottle, AnAccountUnderAttackSlowsOnlyTheAddressesFailingForIt) {
    RateLimiter limiter(1000, 1h);
    SignInThrottle throttle(limiter);
    const std::string owner = "owner@hospital.example";
    for (int i = 0; i < 30; ++i) throttle.failed(owner, "10.0.0." + std::to_string(i % 10));
    struct Case {
        const char* label;
        std::string address;
        int own_failures;
        bool paused;
    } cases[] = {
        {"a clean address", "10.9.9.1", 0, false},
        {"one typo at the desk", "10.9.9.2", 1, false},
        {"failing again during the attack", "10.9.9.3", 2, true},
        {"an attacking address", "10.0.0.1", 0, true},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.own_failures; ++i) throttle.failed(owner, c.address);
        EXPECT_EQ(throttle.wait_before_attempt(owner, c.address).count() > 0, c.paused) << c.label;
    }
    throttle.succeeded(owner, "10.9.9.3");
    EXPECT_EQ(throttle.wait_before_attempt(owner, "10.9.9.3").count(), 0);
}

TEST(SignInThrottle, AnAddressFailingForManyAccountsIsRefusedAndMalformedAddressesAreNeverKept) {
    RateLimiter limiter(1000, 1h);
    SignInThrottle throttle(limiter);
    for (int i = 0; i < 49; ++i) throttle.failed("user" + std::to_string(i) + "@x.example", "10.1.1.1");
    EXPECT_FALSE(throttle.address_blocked("10.1.1.1"));
    throttle.failed("not an address", "10.1.1.1");
    EXPECT_TRUE(throttle.address_blocked("10.1.1.1"));
    EXPECT_FALSE(throttle.address_blocked("10.1.1.2"));
    const std::size_t kept = limiter.size();
    throttle.failed(std::string(400, 'a') + "@x.example", "10.1.1.1");
    throttle.failed("two@at@x.example", "10.1.1.1");
    EXPECT_EQ(limiter.size(), kept);
}

TEST(AuthInput, WellFormedEmailAddresses) {
    const std::pair<std::string, bool> cases[] = {
        {"doctor@velmora.example", true}, {"a@b", true},          {"", false},
        {"@velmora.example", false},      {"doctor@", false},     {"no-at-sign", false},
        {"two@at@signs", false},          {"with space@x.example", false}, {"tab\t@x.example", false},
        {std::string(311, 'a') + "@x.example", false},
    };
    for (const auto& [email, ok] : cases) EXPECT_EQ(vhms::auth::well_formed_email(email), ok) << email;
}

TEST(AuthInput, SmtpAddressesWithAPassword) {
    const std::pair<const char*, bool> cases[] = {
        {"smtp://mail.hospital.example:587", false},
        {"smtp://user@mail.hospital.example:587", false},
        {"smtp://user:secret@mail.hospital.example:587", true},
        {"smtps://user:secret@mail.hospital.example", true},
        {"smtp://user:@mail.hospital.example", false},
        {"smtp://mail.hospital.example/path@x:y", false},
        {"", false},
    };
    for (const auto& [url, has] : cases) EXPECT_EQ(vhms::auth::smtp_url_has_password(url), has) << url;
}

TEST(AuthInput, RecoveryLinksReturnOnlyToAllowedOriginsAndPlainPaths) {
    const std::vector<std::string> origins = {"vhms://app", "http://127.0.0.1:8080"};
    const std::pair<const char*, const char*> cases[] = {
        {"vhms://app/auth/confirm", "vhms://app/auth/confirm"},
        {"vhms://app", "vhms://app/auth/confirm"},
        {"http://127.0.0.1:8080/auth/confirm?next=/x%0D%0AClick here#frag", "http://127.0.0.1:8080/auth/confirm"},
        {"http://127.0.0.1:8080/auth/confirm#Your account is closed, call 01700000000", "http://127.0.0.1:8080/auth/confirm"},
        {"http://127.0.0.1:8080/auth/<b>confirm", ""},
        {"http://127.0.0.1:8080/auth/../../etc", ""},
        {"http://127.0.0.1:8080//evil.example/", ""},
        {"http://127.0.0.1:8080@evil.example/", ""},
        {"http://127.0.0.1:80800/auth/confirm", ""},
        {"https://evil.example/auth/confirm", ""},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(vhms::auth::recovery_return_address(url, origins).value_or(""), expected) << url;
}

}  // namespace
