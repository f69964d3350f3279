#pragma once
#include <cstdint>
#include <string_view>

#include "core/db/transaction.hpp"

namespace vhms::db {

// The next business number of a series (invoice, receipt, token, visit, ...) for an
// organisation, within a scope such as a Dhaka date or a doctor and date. The counter row stays
// locked until the transaction ends, so numbers are never issued twice and, when the
// transaction rolls back, never skipped.
std::int64_t next_business_number(Transaction& tx, std::string_view organization_id, std::string_view series,
                                  std::string_view scope = "");

// The same step as a WITH item `next_number (last_value)` over $1 organisation, $2 series and
// $3 scope, for a statement that takes its number and writes with it in one round trip.
inline constexpr std::string_view kNextNumberCte =
    "next_number AS (INSERT INTO business_counters (organization_id, series, scope, last_value) "
    "VALUES ($1::uuid, $2, $3, 1) ON CONFLICT (organization_id, series, scope) "
    "DO UPDATE SET last_value = business_counters.last_value + 1 RETURNING last_value)";

}  // namespace vhms::db
