#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "core/money.hpp"

namespace vhms::finance {

// The newest entries first, each with its lines and every line's account code and name.
Json load_journal_entries(db::Transaction& tx, std::string_view org_id, std::int64_t limit,
                          const std::optional<std::string>& reference_type);

// A row per account that has lines (a reversed entry and its reversal both count, and cancel),
// ordered by code, with the sums of all rows. Summed from the lines at every read: no balance
// row is kept that every posting would have to wait on.
struct TrialBalance {
    Json rows;
    Money total_debits;
    Money total_credits;
};
TrialBalance get_trial_balance(db::Transaction& tx, std::string_view org_id);

}  // namespace vhms::finance
