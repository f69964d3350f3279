/*
 * Answers the health check by borrowing a pooled connection and running a trivial query; a DbError
 * from either step yields 503.
 */
#include "core/health.hpp"

namespace vhms {

http::Response health(db::Pool& pool) {
    try {
        auto conn = pool.acquire();
        conn->exec("SELECT 1");
        return http::Response::json(200, R"({"status":"ok"})");
    } catch (const db::DbError&) {
        return http::Response::json(503, R"({"status":"database unavailable"})");
    }
}

}  // namespace vhms
