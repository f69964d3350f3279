/*
 * Seeds a fresh installation's finance data in one transaction. It first lets the chart and
 * fiscal-period reads create their defaults, then stops if the organisation already has any
 * journal entry, which is why a second run adds nothing. Otherwise it adds a few accounts and
 * posts each voucher through the ledger, so the vouchers meet the same balance, account and
 * open-period checks as any other posting. It then reverses the one voucher that carries a reason.
 */
#include "core/hospital_profile.hpp"
#include "modules/finance/chart_of_accounts.hpp"
#include "modules/finance/finance_module.hpp"
#include "modules/finance/fiscal_periods.hpp"
#include "modules/finance/ledger.hpp"

namespace vhms::finance {
namespace {

struct DemoAccount {
    const char* code;
    const char* name;
    const char* type;
};

constexpr DemoAccount kAccounts[] = {
    {"1050", "Petty Cash - Front Desk", "ASSET"},
    {"2010", "Accounts Payable - Medical Suppliers", "LIABILITY"},
    {"3010", "Owners' Capital", "EQUITY"},
    {"5010", "Medical & Surgical Supplies", "EXPENSE"},
    {"5020", "Electricity & Utilities", "EXPENSE"},
    {"5030", "Staff Salaries & Allowances", "EXPENSE"},
};

struct DemoLine {
    const char* code;
    const char* debit;
    const char* credit;
};

struct DemoVoucher {
    const char* number;
    const char* date;
    const char* description;
    // Each voucher has three slots; a two-line voucher leaves the third value-initialised, with a
    // null code that the posting loop skips.
    DemoLine lines[3];
    const char* reversal_reason = nullptr;
};

constexpr DemoVoucher kVouchers[] = {
    {"JV-000001", "2026-10-02", "Capital injection by the board for the new cardiac wing",
     {{"1040", "5000000", "0"}, {"3010", "0", "5000000"}, {}}},
    {"JV-000002", "2026-10-09", "Surgical consumables from Popular Medical Supplies on credit (bill 4471)",
     {{"5010", "185400.50", "0"}, {"2010", "0", "185400.50"}, {}}},
    {"JV-000003", "2026-11-05", "DESCO electricity bill for October",
     {{"5020", "96250", "0"}, {"1040", "0", "96250"}, {}}},
    {"JV-000004", "2026-11-06", "DESCO electricity bill for October",
     {{"5020", "96250", "0"}, {"1040", "0", "96250"}, {}},
     "Electricity bill posted twice from the same DESCO invoice"},
    {"JV-000005", "2026-11-30", "November salaries: front desk and nursing, part cash",
     {{"5030", "412000", "0"}, {"1040", "0", "400000"}, {"1050", "0", "12000"}}},
};

std::string account_id(db::Transaction& tx, const std::string& org, const char* code) {
    return tx.exec("SELECT id FROM chart_of_accounts WHERE organization_id = $1 AND account_code = $2", org, code)[0]
        .str(0);
}

}  // namespace

void seed_finance_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    load_chart_of_accounts(tx, org);
    load_fiscal_periods(tx, org);
    // This check comes after the chart and periods are loaded, so a rerun still ensures those
    // defaults but never posts a voucher twice.
    if (!tx.exec("SELECT 1 FROM journal_entries WHERE organization_id = $1 LIMIT 1", org).empty()) return;
    for (const auto& a : kAccounts)
        tx.exec("INSERT INTO chart_of_accounts (organization_id, account_code, account_name, account_type) "
                "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                org, a.code, a.name, a.type);
    for (const auto& v : kVouchers) {
        // Every voucher date falls in October or November 2026, inside the open default Q2 and the
        // open full year, so require_open_period accepts it; the closed Q1 would refuse it.
        JournalEntryInput entry{.entry_date = v.date, .description = v.description, .voucher_number = v.number};
        for (const auto& l : v.lines)
            if (l.code)
                entry.lines.push_back({.account_id = account_id(tx, org, l.code),
                                       .debit = *Money::parse(l.debit),
                                       .credit = *Money::parse(l.credit)});
        const PostedEntry posted = post_journal_entry(tx, org, entry);
        // The reversal is dated the voucher's own day, which reverse_journal_entry allows because
        // it is not earlier, and it is numbered REV-JV-000004.
        if (v.reversal_reason)
            reverse_journal_entry(tx, org, {.entry_id = posted.entry_id, .reason = v.reversal_reason, .reversal_date = v.date});
    }
    // Nothing is committed until every voucher and its reversal have posted.
    tx.commit();
}

}  // namespace vhms::finance
