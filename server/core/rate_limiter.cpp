/*
 * Keeps per-key fixed-window counters in a std::list ordered least recently used first. index_
 * maps string views of each entry's own key to its list node. allow, count and read run under
 * mutex_. current finds or creates the entry, moves it to the back, and starts a new window once
 * the old one has ended. A separate timer thread calls prune periodically until the destructor
 * sets stopping_.
 */
#include "core/rate_limiter.hpp"

namespace vhms {

RateLimiter::RateLimiter(std::size_t capacity, std::chrono::milliseconds prune_every)
    : capacity_(capacity), timer_([this, prune_every] { run_timer(prune_every); }) {}

RateLimiter::~RateLimiter() {
    {
        std::lock_guard lock(timer_mutex_);
        stopping_ = true;
    }
    timer_wake_.notify_all();
    timer_.join();
}

void RateLimiter::run_timer(std::chrono::milliseconds every) {
    std::unique_lock lock(timer_mutex_);
    // wait_for returns true only when stopping_ is set. A timeout returns false and runs one prune
    // outside timer_mutex_.
    while (!timer_wake_.wait_for(lock, every, [this] { return stopping_; })) {
        lock.unlock();
        prune();
        lock.lock();
    }
}

RateLimiter::Entry* RateLimiter::current(const std::string& key, std::chrono::seconds window, Clock::time_point now) {
    auto found = index_.find(key);
    if (found == index_.end()) {
        // With capacity 0 nothing is stored, so allow always refuses and count does nothing.
        if (capacity_ == 0) return nullptr;
        if (order_.size() >= capacity_) {
            // The index entry is erased before the node, because its key is a view into that
            // node's string.
            index_.erase(order_.front().key);
            order_.pop_front();
        }
        order_.push_back(Entry{key, now, now + window, 0});
        // The map key views the stored entry's copy, not the caller's key, so it lives exactly as
        // long as the node.
        found = index_.emplace(order_.back().key, std::prev(order_.end())).first;
    } else {
        order_.splice(order_.end(), order_, found->second);  // now the most recently used
    }
    Entry& e = *found->second;
    if (now >= e.ends) {
        e.last = now;
        e.ends = now + window;
        e.events = 0;
    }
    return &e;
}

bool RateLimiter::allow(const std::string& key, int limit, std::chrono::seconds window) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    Entry* e = current(key, window, now);
    if (!e || e->events >= limit) return false;
    ++e->events;
    e->last = now;
    return true;
}

void RateLimiter::count(const std::string& key, std::chrono::seconds window) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    if (Entry* e = current(key, window, now)) {
        ++e->events;
        e->last = now;
    }
}

void RateLimiter::reset(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end()) return;
    const auto entry = found->second;
    index_.erase(found);
    order_.erase(entry);
}

RateLimiter::Reading RateLimiter::read(const std::string& key) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    const auto found = index_.find(key);
    // read neither creates entries nor changes their recently-used order.
    if (found == index_.end() || now >= found->second->ends) return {};
    return {found->second->events, now - found->second->last};
}

std::size_t RateLimiter::size() {
    std::lock_guard lock(mutex_);
    return order_.size();
}

void RateLimiter::prune() {
    const auto now = Clock::now();
    Order ended;
    {
        std::lock_guard lock(mutex_);
        for (auto it = order_.begin(); it != order_.end();) {
            const auto next = std::next(it);
            if (now >= it->ends) {
                index_.erase(it->key);
                ended.splice(ended.end(), order_, it);
            }
            it = next;
        }
    }
    // `ended` is freed here, outside the lock.
}

}  // namespace vhms
