#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vhms {

// Fixed-window counters per key ("signin:<email>", "recover-ip:<address>", ...), kept in this
// process only: each service instance limits on its own.
class RateLimiter {
public:
    // Counts one event; false once `limit` events fell into the current window.
    bool allow(const std::string& key, int limit, std::chrono::seconds window);
    // Reads without counting.
    bool exceeded(const std::string& key, int limit, std::chrono::seconds window);
    void count(const std::string& key, std::chrono::seconds window);
    void reset(const std::string& key);

private:
    struct Window {
        std::chrono::steady_clock::time_point start;
        int events = 0;
    };
    Window& current(const std::string& key, std::chrono::seconds window);
    void prune(std::chrono::steady_clock::time_point now);

    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace vhms
