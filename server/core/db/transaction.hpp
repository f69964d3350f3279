#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/pg.hpp"

namespace vhms::db {

// One unit of work: rolled back unless commit() is reached. With an organisation id every
// statement runs under that organisation's row-level security policies.
class Transaction {
public:
    explicit Transaction(Connection& conn, std::optional<std::string_view> org_id = std::nullopt);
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
