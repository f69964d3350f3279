/*
 * Request handlers for the chart of accounts, journal entries and the trial balance, each
 * registered under an action name with a permission and a fallback error text. Every handler reads
 * its arguments from the request JSON, trims the text, and calls the finance functions with the
 * caller's transaction and organisation id. Handlers that create something write an audit record
 * before wrapping the result with action_ok. Ledger reads need accounting.view, while creating
 * accounts, posting, reversing and even proposing a voucher number need accounting.manage.
 */
#include "core/args.hpp"
#include "core/text.hpp"
#include "modules/finance/chart_of_accounts.hpp"
#include "modules/finance/finance_actions.hpp"
#include "modules/finance/journal_procedures.hpp"
#include "modules/finance/journal_rules.hpp"
#include "modules/finance/ledger_reads.hpp"

namespace vhms::finance {
namespace {

// Upper bound handed to integer_or for the listing limit, which otherwise defaults to 50 with a
// floor of 1.
constexpr std::int64_t kMaxListed = 500;

// Trims the argument and turns an empty result into nullopt, so a missing, empty or all-blank
// value such as "   " counts as not given; optional filters and ids use this instead of passing an
// empty string.
std::optional<std::string> given_text(const Json& a, std::string_view name) {
    std::string value = text::trim(args::text_or(a, name, ""));
    return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
}

Json get_chart(ActionContext& ctx, const Json&) {
    return action_ok({{"accounts", load_chart_of_accounts(ctx.tx, ctx.org_id())}});
}

// The parent id is optional, and a blank one is sent as none; the audit record takes the code and
// name from the created account that comes back, not from the raw arguments.
Json create_account_action(ActionContext& ctx, const Json& a) {
    const Json account = create_account(ctx.tx, ctx.org_id(),
                                        {.account_code = text::trim(args::text_or(a, "account_code", "")),
                                         .account_name = text::trim(args::text_or(a, "account_name", "")),
                                         .account_type = text::trim(args::text_or(a, "account_type", "")),
                                         .parent_account_id = given_text(a, "parent_account_id")});
    ctx.audit({.module = "ACCOUNTING", .action = "CREATE", .entity_type = "chart_of_accounts",
               .entity_id = account["id"].get<std::string>(),
               .new_values = {{"account_code", account["account_code"]}, {"account_name", account["account_name"]}}});
    return action_ok({{"account", account}});
}

// A reference_type filter is applied only when a non-blank one is given; otherwise every reference
// type is listed.
Json get_entries(ActionContext& ctx, const Json& a) {
    const std::int64_t limit = args::integer_or(a, "limit", 50, 1, kMaxListed);
    return action_ok({{"entries", load_journal_entries(ctx.tx, ctx.org_id(), limit, given_text(a, "reference_type"))}});
}

// This only proposes a number for the post dialog; it is read, not reserved, so the posting itself
// must still accept it.
Json propose_voucher_number(ActionContext& ctx, const Json&) {
    return action_ok({{"entry_number", next_voucher_number(ctx.tx, ctx.org_id())}});
}

// The voucher is parsed and checked by parse_manual_voucher before anything is posted, and the
// atomic procedure posts it under the caller's user id.
Json post_entry(ActionContext& ctx, const Json& a) {
    const ManualVoucher voucher = parse_manual_voucher(a);
    const Json result = post_journal_entry_atomic(ctx.tx, ctx.org_id(), voucher, ctx.user_id());
    // When the procedure flags the result as replayed, the entry already existed and was audited
    // when first posted; it is not audited again, but the same four fields are still returned.
    if (!result["replayed"].get<bool>())
        ctx.audit({.module = "ACCOUNTING", .action = "CREATE", .entity_type = "journal_entries",
                   .entity_id = result["entry_id"].get<std::string>(),
                   .new_values = {{"entry_number", result["entry_number"]},
                                  {"total_debit", result["total_debit"]},
                                  {"total_credit", result["total_credit"]}}});
    return action_ok({{"entry_id", result["entry_id"]},
                      {"entry_number", result["entry_number"]},
                      {"total_debit", result["total_debit"]},
                      {"total_credit", result["total_credit"]}});
}

// Unlike post_entry, this action takes camelCase keys; a blank reversal date is passed on as
// empty.
Json reverse_entry(ActionContext& ctx, const Json& a) {
    const std::string original = text::trim(args::text_or(a, "originalEntryId", ""));
    const std::string reason = text::trim(args::text_or(a, "reversalReason", ""));
    const Json result = reverse_journal_entry_atomic(ctx.tx, ctx.org_id(), original, reason,
                                                     text::trim(args::text_or(a, "reversalDate", "")), ctx.user_id());
    // One audit record is written, for the new reversal entry, carrying the original id and the
    // reason; the whole procedure result goes back to the caller.
    const Json& reversal = result["reversal_entry"];
    ctx.audit({.module = "ACCOUNTING", .action = "CREATE", .entity_type = "journal_entries",
               .entity_id = reversal["entry_id"].get<std::string>(),
               .new_values = {{"reversal_of", original}, {"reason", reason}, {"entry_number", reversal["entry_number"]}}});
    return action_ok(result);
}

// The totals are sent as doubles for display, but isBalanced compares the Money values themselves,
// so double rounding never decides whether the ledger balances.
Json trial_balance(ActionContext& ctx, const Json&) {
    const TrialBalance tb = get_trial_balance(ctx.tx, ctx.org_id());
    return action_ok({{"trialBalance", tb.rows},
                      {"totalDebits", tb.total_debits.to_double()},
                      {"totalCredits", tb.total_credits.to_double()},
                      {"isBalanced", tb.total_debits == tb.total_credits}});
}

}  // namespace

// Each name maps to its permission, the fallback text shown when the action fails, and its
// handler.
void register_ledger_actions(ActionRegistry& registry) {
    // -> {accounts}, by code
    registry.add("getChartOfAccountsAction",
                 {.permission = "accounting.view", .fallback = "Failed to fetch Chart of Accounts"}, get_chart);
    // {account_code, account_name, account_type, parent_account_id?} -> {account}
    registry.add("createAccountAction", {.permission = "accounting.manage", .fallback = "Failed to create account"},
                 create_account_action);
    // {limit = 50 (max 500), reference_type?} -> {entries}, newest first
    registry.add("getJournalEntriesAction",
                 {.permission = "accounting.view", .fallback = "Failed to fetch journal entries"}, get_entries);
    // -> {entry_number}: the voucher number the post dialog proposes
    registry.add("getNextVoucherNumberAction",
                 {.permission = "accounting.manage", .fallback = "Failed to propose a voucher number"},
                 propose_voucher_number);
    // {entry_number, description, lines[{account_id, debit, credit, description?}], entry_date?,
    //  reference_type?, reference_id?, requestId?} -> {entry_id, entry_number, total_debit, total_credit}
    registry.add("postJournalEntryAction",
                 {.permission = "accounting.manage", .fallback = "Failed to post journal entry"}, post_entry);
    // {originalEntryId, reversalReason, reversalDate?} -> {reversal_entry {entry_id, entry_number}, ...}
    registry.add("reverseJournalEntryAction",
                 {.permission = "accounting.manage", .fallback = "Failed to reverse journal entry"}, reverse_entry);
    // -> {trialBalance, totalDebits, totalCredits, isBalanced}
    registry.add("getTrialBalanceAction",
                 {.permission = "accounting.view", .fallback = "Failed to calculate trial balance"}, trial_balance);
}

}  // namespace vhms::finance
