#include "core/db/counters.hpp"

namespace vhms::db {

std::int64_t next_business_number(Transaction& tx, std::string_view organization_id, std::string_view series,
                                  std::string_view scope) {
    auto r = tx.exec(
        "INSERT INTO business_counters (organization_id, series, scope, last_value) VALUES ($1, $2, $3, 1) "
        "ON CONFLICT (organization_id, series, scope) DO UPDATE SET last_value = business_counters.last_value + 1 "
        "RETURNING last_value",
        organization_id, series, scope);
    return r[0].i64(0);
}

}  // namespace vhms::db
