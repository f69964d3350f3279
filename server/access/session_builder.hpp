#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "access/session.hpp"
#include "auth/sessions.hpp"
#include "core/db/pg.hpp"

namespace vhms {

// Builds the session of a signed-in request. Profile, organisation, roles and permissions are
// cached per sign-in for 30 s (an administrator's change reaches the user within that time);
// the assurance level and factor count come fresh with every request.
class SessionBuilder {
public:
    explicit SessionBuilder(std::chrono::milliseconds ttl = std::chrono::milliseconds(30'000)) : ttl_(ttl) {}

    Session build(db::Connection& conn, const auth::AuthState& auth);
    void forget(const std::string& session_id);
    // After a change of role grants: every session is read afresh at its next request.
    void forget_all();
    // How many times the tables were read; lets tests see the cache at work.
    long database_reads() const { return reads_; }

private:
    struct Entry {
        Session session;
        std::chrono::steady_clock::time_point at;
    };
    Session read(db::Connection& conn, const auth::AuthState& auth, bool& cacheable);

    std::chrono::milliseconds ttl_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> cache_;
    std::atomic<long> reads_{0};
};

}  // namespace vhms
