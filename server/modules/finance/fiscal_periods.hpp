#pragma once
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::finance {

// Holds every period covering `date` FOR SHARE until the transaction ends, so that none of them
// can close while the posting is still to commit, and refuses a date inside a closed one (a
// closed quarter wins over the open year around it). A date in no period is accepted.
void require_open_period(db::Transaction& tx, std::string_view org_id, std::string_view date);

// The organisation's periods, newest start first; the first read of an organisation without
// any creates the default fiscal year and its quarters (idempotent under racing reads).
Json load_fiscal_periods(db::Transaction& tx, std::string_view org_id);

// The stored period; refuses a blank name, missing or invalid dates, an end before the start
// and a name the organisation already uses.
Json create_fiscal_period(db::Transaction& tx, std::string_view org_id, std::string_view name,
                          std::string_view start_date, std::string_view end_date);

// Close waits for every posting holding the period and stamps closed_at after them, so no entry
// dated inside commits after it. Both return {success, period_id, period_name, is_closed, closed_at}.
Json close_fiscal_period(db::Transaction& tx, std::string_view org_id, std::string_view period_id,
                         std::string_view user_id);
Json reopen_fiscal_period(db::Transaction& tx, std::string_view org_id, std::string_view period_id);

}  // namespace vhms::finance
