/*
 * Lists and creates an organisation's chart of accounts. Both paths first call
 * ensure_system_accounts with the ledger's system accounts. Creation checks required fields,
 * lengths, type and parent before inserting. The (organization_id, account_code) conflict refuses
 * a duplicate code.
 */
#include "modules/finance/chart_of_accounts.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "modules/finance/system_accounts.hpp"

namespace vhms::finance {
namespace {

constexpr std::array<std::string_view, 5> kAccountTypes = {"ASSET", "LIABILITY", "EQUITY", "REVENUE", "EXPENSE"};
constexpr std::size_t kMaxCodeLength = 20;
constexpr std::size_t kMaxNameLength = 120;

std::string upper(std::string_view text) {
    std::string out(text);
    // The unsigned char cast keeps bytes above 127 from reaching toupper as negative values.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Json load_chart_of_accounts(db::Transaction& tx, std::string_view org_id) {
    ensure_system_accounts(tx, org_id, ledger_system_accounts());
    return db::rows_json(
        tx.exec("SELECT * FROM chart_of_accounts WHERE organization_id = $1 ORDER BY account_code", org_id));
}

Json create_account(db::Transaction& tx, std::string_view org_id, const NewAccount& account) {
    if (account.account_code.empty() || account.account_name.empty())
        throw ActionError("Account code and name are required.");
    // Lengths are counted in bytes, so text in a multi-byte script reaches the limit sooner.
    if (account.account_code.size() > kMaxCodeLength)
        throw ActionError("Account code is too long (at most " + std::to_string(kMaxCodeLength) + " characters).");
    if (account.account_name.size() > kMaxNameLength)
        throw ActionError("Account name is too long (at most " + std::to_string(kMaxNameLength) + " characters).");
    // The type is matched case-insensitively, so "asset" is stored as ASSET.
    const std::string type = upper(account.account_type);
    if (std::find(kAccountTypes.begin(), kAccountTypes.end(), type) == kAccountTypes.end())
        throw ActionError("Account type must be ASSET, LIABILITY, EQUITY, REVENUE or EXPENSE.");
    // A parent must be a UUID of an account in the same organisation, and both failures share one
    // message.
    if (account.parent_account_id &&
        (!args::is_uuid(*account.parent_account_id) ||
         tx.exec("SELECT 1 FROM chart_of_accounts WHERE id = $1::uuid AND organization_id = $2",
                 *account.parent_account_id, org_id)
             .empty()))
        throw ActionError("Invalid parent account or cross-tenant access denied.");

    // System accounts are ensured before the insert, so the duplicate-code conflict below also
    // covers their codes.
    ensure_system_accounts(tx, org_id, ledger_system_accounts());
    auto inserted = tx.exec(
        "INSERT INTO chart_of_accounts (organization_id, account_code, account_name, account_type, parent_account_id) "
        "VALUES ($1, $2, $3, $4, $5::uuid) ON CONFLICT (organization_id, account_code) DO NOTHING RETURNING *",
        org_id, account.account_code, account.account_name, type, account.parent_account_id);
    // DO NOTHING returns no row for a taken code, which becomes this message instead of an aborted
    // transaction.
    if (inserted.empty()) throw ActionError("Account code " + account.account_code + " already exists.");
    return db::row_json(inserted, 0);
}

}  // namespace vhms::finance
