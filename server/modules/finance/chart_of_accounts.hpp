#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms::finance {

// Every account of the organisation by code, the system accounts of the ledger among them
// (created at the first read, so no account an accountant adds can take their codes).
Json load_chart_of_accounts(db::Transaction& tx, std::string_view org_id);

struct NewAccount {
    std::string account_code;  // trimmed
    std::string account_name;  // trimmed
    std::string account_type;  // as given; checked here
    std::optional<std::string> parent_account_id;
};

// The stored account; refuses a blank code or name, an unknown type, a code the organisation
// already uses and a parent that is not one of its accounts.
Json create_account(db::Transaction& tx, std::string_view org_id, const NewAccount& account);

}  // namespace vhms::finance
