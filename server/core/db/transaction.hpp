#pragma once
#include <string>
#include <string_view>

#include "core/db/pg.hpp"

namespace vhms::db {

// One unit of work: rolled back unless commit() is reached. Every statement runs under the
// row-level security policies of the given organisation and user (none when empty).
class Transaction {
public:
    explicit Transaction(Connection& conn, std::string_view org_id = {}, std::string_view user_id = {});
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    Result exec(std::string_view sql, const Params& params = {}) { return conn_.exec(sql, params); }
    template <class... A>
    Result exec(std::string_view sql, A&&... args) { return conn_.exec(sql, Params(std::forward<A>(args)...)); }
    void commit();
    Connection& connection() { return conn_; }

private:
    Connection& conn_;
    bool done_ = false;
};

}  // namespace vhms::db
