#pragma once
#include <string_view>

#include "core/db/transaction.hpp"

namespace vhms::db {

// Held to the end of the transaction: copies of one submission (the page's request id) arriving
// together run one after the other, so the second finds the row the first stored.
void lock_submission(Transaction& tx, std::string_view kind, std::string_view org, std::string_view request_id);

}  // namespace vhms::db
