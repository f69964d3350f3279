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

// The voucher number the post dialog proposes: one past the highest "JV-" and digits the
// organisation has used. Nothing is reserved; a number taken meanwhile is refused at posting.
std::string next_voucher_number(db::Transaction& tx, std::string_view org_id);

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
