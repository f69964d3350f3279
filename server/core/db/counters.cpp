/*
 * Takes the next number of a counter series by running kNextNumberCte on its own; a new series
 * starts at 1.
 */
#include "core/db/counters.hpp"

#include <string>

namespace vhms::db {

std::int64_t next_business_number(Transaction& tx, std::string_view organization_id, std::string_view series,
                                  std::string_view scope) {
    static const std::string sql = "WITH " + std::string(kNextNumberCte) + " SELECT last_value FROM next_number";
    return tx.exec(sql, organization_id, series, scope)[0].i64(0);
}

}  // namespace vhms::db
