#pragma once
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "modules/finance/journal_rules.hpp"

namespace vhms::finance {

// What the accounting page's actions run, each inside the action's own transaction.

// {success, entry_id, entry_number, total_debit, total_credit, replayed}: a voucher posted with
// the reference MANUAL unless another is given; a repeated requestId returns the first result.
Json post_journal_entry_atomic(db::Transaction& tx, std::string_view org_id, const ManualVoucher& voucher,
                               std::string_view posted_by);

// {success, reversal_entry {entry_id, entry_number}, original_entry_id, original_entry_number}
Json reverse_journal_entry_atomic(db::Transaction& tx, std::string_view org_id, std::string_view original_entry_id,
                                  std::string_view reason, std::string_view reversal_date, std::string_view posted_by);

}  // namespace vhms::finance
