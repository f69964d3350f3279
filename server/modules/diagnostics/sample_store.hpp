#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "modules/diagnostics/order_input.hpp"

namespace vhms::diagnostics {

struct CollectedSample {
    std::string barcode;
    std::string status;  // the order's state afterwards
};

// Labels every item of the order with one barcode (typed, else the next of the Dhaka day's
// series) and records who took which specimen when, replacing an earlier collection. An order
// not yet in analysis moves to "SAMPLE_COLLECTED", its pending items too; a later one keeps its
// state. A barcode belongs to one order for good: another order's is refused. Throws ActionError.
CollectedSample collect_sample(db::Transaction& tx, std::string_view org, std::string_view user_id,
                               const SampleInput& in,
                               std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace vhms::diagnostics
