#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/finance/system_accounts.hpp"

namespace vhms::finance {

// The general ledger's one way in. Every module posts and reverses its journal entries through
// these two functions, inside its own transaction (nothing is committed here); none writes the
// journal tables itself. Refusals are thrown as ActionError with the text to show.

// One side of an entry: an account of the chart by id, or a system account (found by its key
// and created the first time the organisation posts to it). Exactly one of debit and credit is
// above 0; lines a module builds with both at 0 (a discount of nothing) are left out.
struct JournalLine {
    std::string account_id;
    const SystemAccount* system_account = nullptr;
    Money debit;
    Money credit;
    std::string description;
};

inline JournalLine debit_line(const SystemAccount& account, Money amount, std::string description = {}) {
    return {.system_account = &account, .debit = amount, .description = std::move(description)};
}
inline JournalLine credit_line(const SystemAccount& account, Money amount, std::string description = {}) {
    return {.system_account = &account, .credit = amount, .description = std::move(description)};
}

struct JournalEntryInput {
    std::string entry_date;  // YYYY-MM-DD; empty: today in Dhaka
    std::string description;
    std::string reference_type;               // what the entry records: INVOICE, PAYMENT, ...
    std::optional<std::string> reference_id;  // that record's id
    std::vector<JournalLine> lines;
    // The module posting ("BILLING"): only that module may reverse the entry later, so its
    // records and the ledger never disagree.
    std::string source_module;
    std::string posted_by;  // user id
    // Set only for vouchers typed on the accounting page; everything else is numbered from the
    // organisation's journal series (JE-000001, ...).
    std::string voucher_number;
    std::optional<std::string> request_id;
};

struct PostedEntry {
    std::string entry_id;
    std::string entry_number;
    Money total_debit;
    Money total_credit;
};

// Refuses fewer than two lines, a line without exactly one side above 0, unequal totals, an
// unknown, foreign or inactive account, and a date inside a closed fiscal period.
PostedEntry post_journal_entry(db::Transaction& tx, std::string_view org_id, const JournalEntryInput& entry);

struct ReversalInput {
    std::string entry_id;
    std::string reason;
    std::string reversal_date;  // YYYY-MM-DD; empty: today in Dhaka
    std::string source_module;  // the module asking; empty for the accounting page
    std::string posted_by;
};

struct ReversedEntry {
    PostedEntry reversal;
    std::string original_entry_number;
};

// Posts the mirror of a POSTED entry (numbered "REV-" + its number) and marks it REVERSED.
// Refuses an entry already reversed, one another module posted, a blank reason, and a date
// before the entry's own or inside a closed period.
ReversedEntry reverse_journal_entry(db::Transaction& tx, std::string_view org_id, const ReversalInput& reversal);

}  // namespace vhms::finance
