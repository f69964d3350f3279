#pragma once
#include <string_view>
#include <vector>

#include "core/db/pg.hpp"

namespace vhms::db {

struct Migration {
    std::string_view name;  // "0001_foundation.sql"; applied in name order
    std::string_view sql;
};

// The migrations compiled into this binary, in order.
const std::vector<Migration>& embedded_migrations();

// Applies what is not yet recorded, each in its own transaction. A failed migration, or one
// whose text changed after it was applied, stops with an error and nothing further is applied.
// Returns how many were applied.
int apply_migrations(Connection& owner, const std::vector<Migration>& migrations);

}  // namespace vhms::db
