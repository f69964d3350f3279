#include "core/rate_limiter.hpp"

namespace vhms {
namespace {
constexpr auto kLongestWindow = std::chrono::hours(24);
}

RateLimiter::Window& RateLimiter::current(const std::string& key, std::chrono::seconds window) {
    const auto now = std::chrono::steady_clock::now();
    if (windows_.size() > 100'000) prune(now);
    Window& w = windows_[key];
    if (w.events == 0 || now - w.start >= window) w = Window{now, 0};
    return w;
}

void RateLimiter::prune(std::chrono::steady_clock::time_point now) {
    std::erase_if(windows_, [&](const auto& kv) { return now - kv.second.start >= kLongestWindow; });
}

bool RateLimiter::allow(const std::string& key, int limit, std::chrono::seconds window) {
    std::lock_guard lock(mutex_);
    Window& w = current(key, window);
    if (w.events >= limit) return false;
    ++w.events;
    return true;
}

bool RateLimiter::exceeded(const std::string& key, int limit, std::chrono::seconds window) {
    std::lock_guard lock(mutex_);
    return current(key, window).events >= limit;
}

void RateLimiter::count(const std::string& key, std::chrono::seconds window) {
    std::lock_guard lock(mutex_);
    ++current(key, window).events;
}

void RateLimiter::reset(const std::string& key) {
    std::lock_guard lock(mutex_);
    windows_.erase(key);
}

}  // namespace vhms
