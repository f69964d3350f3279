/*
 * Lends out at most size_ connections. acquire waits on available_ for an idle connection or a
 * free slot, with open_ counted under mutex_. Lease's destructor gives the connection back through
 * release, which keeps it idle only when reusable().
 */
#include "core/db/pool.hpp"

namespace vhms::db {
namespace {
// Idle time after which a connection is tested before being handed out.
constexpr auto kCheckAfterIdle = std::chrono::seconds(30);
}

Pool::Pool(std::string conninfo, std::size_t size, std::string setup_sql, std::chrono::milliseconds wait)
    : conninfo_(std::move(conninfo)), setup_sql_(std::move(setup_sql)), size_(size), wait_(wait) {}

Pool::Lease Pool::acquire() {
    std::unique_ptr<Connection> conn;
    {
        std::unique_lock lock(mutex_);
        // open_ counts connections lent out plus idle ones; if the wait expires with neither an
        // idle one nor a free slot, it throws.
        if (!available_.wait_for(lock, wait_, [&] { return !idle_.empty() || open_ < size_; }))
            throw DbError("The database is busy; please try again in a moment.", "");
        if (!idle_.empty()) {
            conn = std::move(idle_.back());
            idle_.pop_back();
        } else {
            // The slot is reserved here and the connection is made outside the lock.
            ++open_;
        }
    }
    try {
        return Lease(*this, checked(std::move(conn)));
    } catch (...) {
        // A failed connect or reset gives up the slot; an idle connection that failed its check is
        // dropped.
        std::lock_guard lock(mutex_);
        --open_;
        available_.notify_one();
        throw;
    }
}

std::unique_ptr<Connection> Pool::checked(std::unique_ptr<Connection> conn) {
    if (!conn) return std::make_unique<Connection>(conninfo_, setup_sql_);
    const bool stale = std::chrono::steady_clock::now() - conn->last_used() > kCheckAfterIdle;
    if (conn->ok() && stale) {
        try {
            // Errors are ignored here; the outcome is read through ok() below.
            conn->exec("SELECT 1");
        } catch (const DbError&) {
        }
    }
    if (!conn->ok() && !conn->reset())
        throw DbError("The database is unavailable; please try again in a moment.", "08006");
    return conn;
}

void Pool::release(std::unique_ptr<Connection> conn) {
    const bool keep = conn->reusable();
    // Closing can block on the network, so it happens before taking the lock.
    if (!keep) conn.reset();  // closed outside the lock
    std::lock_guard lock(mutex_);
    if (keep) {
        idle_.push_back(std::move(conn));
    } else {
        --open_;
    }
    // Either an idle connection or a freed slot is now available to one waiter.
    available_.notify_one();
}

}  // namespace vhms::db
