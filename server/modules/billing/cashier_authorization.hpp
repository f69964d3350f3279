#pragma once
#include <string_view>

#include "core/db/transaction.hpp"

namespace vhms::billing {

// Whether staff outside the editor roles may edit bills; false until a super administrator
// allows it.
bool cashier_can_edit_bills(db::Transaction& tx, std::string_view org_id);

}  // namespace vhms::billing
