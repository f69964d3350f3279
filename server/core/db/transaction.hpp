#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/pg.hpp"

namespace vhms::db {

// One unit of work: rolled back unless commit() is reached. Every statement runs under the
// row-level security policies of the given organisation and user (none when empty). BEGIN and
// those settings travel with the first statement, in its round trip.
class Transaction {
public:
    explicit Transaction(Connection& conn, std::string_view org_id = {}, std::string_view user_id = {});
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    Result exec(std::string_view sql, const Params& params = {});
    template <class... A>
    Result exec(std::string_view sql, A&&... args) {
        const Params params(std::forward<A>(args)...);
        return exec(sql, params);
    }
    void commit();

    // A statement whose result nobody reads (an audit record): it travels with the next
    // statement, or with COMMIT, in that round trip, so a lock taken before it is not held for a
    // round trip of its own. When it fails, `on_failure` is called with the error (it may throw
    // its own); the unit of work fails either way.
    void defer(std::string_view sql, Params params, std::function<void(const DbError&)> on_failure);

    // A statement that must succeed before any of the transaction's own; it travels in the same
    // round trip as BEGIN. Set before the first statement.
    void guard(std::string_view sql, Params params);
    bool begun() const { return begun_; }
    // The SQLSTATE of a failure in that first round trip (empty while none), even when the
    // caller caught it.
    const std::string& begin_failure() const { return begin_failure_; }

private:
    struct Deferred {
        std::string sql;
        Params params;
        std::function<void(const DbError&)> on_failure;
    };

    Connection& conn_;
    Params settings_;
    std::string guard_sql_;
    Params guard_params_;
    std::vector<Deferred> deferred_;
    std::string begin_failure_;
    bool begun_ = false;
    bool done_ = false;
};

}  // namespace vhms::db
