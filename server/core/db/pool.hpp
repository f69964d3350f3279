#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/db/pg.hpp"

namespace vhms::db {

// A bounded set of connections shared by the worker threads. A connection that has been idle
// for a while is checked before it is handed out, and a dropped one is re-established, so a
// database restart costs the requests in flight and nothing more. A connection left in a state
// nobody can vouch for (inside a transaction, a failed statement name) is closed, never reused.
class Pool {
public:
    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> conn) : pool_(&pool), conn_(std::move(conn)) {}
        Lease(Lease&& o) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() { if (conn_) pool_->release(std::move(conn_)); }
        Connection& operator*() const { return *conn_; }
        Connection* operator->() const { return conn_.get(); }

    private:
        Pool* pool_;
        std::unique_ptr<Connection> conn_;
    };

    // `setup_sql` runs on every new connection (the runtime role's timeouts).
    Pool(std::string conninfo, std::size_t size, std::string setup_sql = {},
         std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Throws DbError when no connection frees up within the wait or the database is unreachable.
    Lease acquire();
    std::size_t size() const { return size_; }

private:
    void release(std::unique_ptr<Connection> conn);
    std::unique_ptr<Connection> checked(std::unique_ptr<Connection> conn);

    std::string conninfo_;
    std::string setup_sql_;
    std::size_t size_;
    std::chrono::milliseconds wait_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
};

}  // namespace vhms::db
