#pragma once
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "modules/diagnostics/order_input.hpp"

namespace vhms::diagnostics {

// The organisation's diagnostic order views, newest first, narrowed by the query; a fixed
// handful of statements whatever the number of orders.
Json load_order_views(db::Transaction& tx, std::string_view org, const OrderQuery& query);

}  // namespace vhms::diagnostics
