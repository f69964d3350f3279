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

// The number next_business_number would issue now, without taking it or locking anything: a
// proposal that a form shows and the user may change.
std::int64_t peek_business_number(Transaction& tx, std::string_view organization_id, std::string_view series,
                                  std::string_view scope = "");

// Moves the series on so that it never proposes `used` or anything below it again (a number of
// the series typed by hand). Locks the counter row like next_business_number.
void advance_business_number(Transaction& tx, std::string_view organization_id, std::string_view series,
                             std::int64_t used, std::string_view scope = "");

}  // namespace vhms::db
