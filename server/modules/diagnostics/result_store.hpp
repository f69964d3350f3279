#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "modules/diagnostics/result_input.hpp"

namespace vhms::diagnostics {

struct SavedResults {
    std::int64_t value_count = 0;  // values written, new or changed
    // Set when a changed value or finding took a verified report back to "PROCESSING": the
    // verifier, time and signature it lost, for the audit trail.
    Json cleared_verification = nullptr;
};

// The one way results reach the tables (result entry and analyzer ingest alike). With the
// order locked: each value is stored on the item of its own test (the save's item unless the
// value names another test of the order), its parameter found by id or by test and name
// (created with unit and ranges when new); findings overwrite only when given; the lab remark
// is kept. Orders and items not yet in analysis move to "PROCESSING". A delivered order is
// refused. Throws ActionError; writes nothing on a refusal.
SavedResults save_diagnostic_results(db::Transaction& tx, std::string_view org, std::string_view user_id,
                                     const SaveResultsInput& in);

struct VerifiedOrder {
    std::string signature_hash;
    std::string verified_at;
};

// Marks the order "VERIFIED" by the user, with the remark and a signature hash of
// "<order id>:<user id>:<organisation id>:<verified_at in ms since 1970>". Refuses an order
// already verified or delivered, or one without any result. Items keep their state.
VerifiedOrder verify_diagnostic_order_atomic(db::Transaction& tx, std::string_view org, std::string_view verifier_id,
                                             const VerifyInput& in);

}  // namespace vhms::diagnostics
