#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/diagnostics/order_input.hpp"

namespace vhms::diagnostics {

struct CreatedOrder {
    std::string order_id;
    std::string order_number;
    std::int64_t test_count = 0;
    Money total_amount;
};

// One order inside the caller's transaction: the patient (not deleted), the referring doctor and
// the visit (of that patient) must be the organisation's, every test an active test of it. One
// item per test at the test's current price; the episode is the visit's, else the patient's
// newest open one; the number comes from the month's counter. A request id seen before returns
// that request's order. Refusals throw ActionError; nothing is written then.
CreatedOrder create_diagnostic_order_atomic(db::Transaction& tx, std::string_view org, std::string_view user_id,
                                            const NewOrderInput& in,
                                            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Hands a verified report over: the order and every item "DELIVERED". Returns the time of
// delivery (ISO 8601). Throws ActionError for an order of another organisation, one not yet
// verified, or one delivered already.
std::string deliver_diagnostic_order(db::Transaction& tx, std::string_view org, std::string_view order_id);

}  // namespace vhms::diagnostics
