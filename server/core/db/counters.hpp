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

}  // namespace vhms::db
