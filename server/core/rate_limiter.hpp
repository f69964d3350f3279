#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace vhms {

// Fixed-window counters per key ("signin-ip:<address>", "recover:<email>", ...), kept in this
// process only: each service instance limits on its own. Memory is bounded whatever callers
// send: at most `capacity` keys, the least recently used evicted first, and windows that ended
// are pruned by a timer of its own, never under the lock of a request.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(std::size_t capacity = 50'000, std::chrono::milliseconds prune_every = std::chrono::seconds(60));
    RateLimiter(const RateLimiter&) = delete;
    RateLimiter& operator=(const RateLimiter&) = delete;
    ~RateLimiter();

    // Counts one event; false (and nothing counted) once `limit` events fell into the window.
    bool allow(const std::string& key, int limit, std::chrono::seconds window);
    void count(const std::string& key, std::chrono::seconds window);
    void reset(const std::string& key);

    // What a key holds now, without counting or storing anything.
    struct Reading {
        int events = 0;
        Clock::duration since_last{};  // since the latest event; meaningless when events is 0
    };
    Reading read(const std::string& key);

    std::size_t size();
    // Drops every window that has ended; the timer calls it, tests may too.
    void prune();

private:
    struct Entry {
        std::string key;
        Clock::time_point last;
        Clock::time_point ends;
        int events = 0;
    };
    using Order = std::list<Entry>;  // least recently used first

    Entry* current(const std::string& key, std::chrono::seconds window, Clock::time_point now);
    void run_timer(std::chrono::milliseconds every);

    std::size_t capacity_;
    std::mutex mutex_;
    Order order_;
    std::unordered_map<std::string_view, Order::iterator> index_;  // views into the entries' keys

    std::mutex timer_mutex_;
    std::condition_variable timer_wake_;
    bool stopping_ = false;
    std::thread timer_;
};

}  // namespace vhms
