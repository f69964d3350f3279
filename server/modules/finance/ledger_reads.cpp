/*
 * Read-only queries over the journal for one organisation: the entry listing with nested lines,
 * the next proposed voucher number, and the trial balance. Each query filters on organization_id =
 * $1 and runs inside the caller's transaction.
 */
#include "modules/finance/ledger_reads.hpp"

#include "core/db/json_rows.hpp"
#include "modules/finance/journal_rules.hpp"

namespace vhms::finance {
namespace {

// Ends in an open WHERE clause with a trailing space, so callers append "AND ..." filters and then
// the ordering. Each entry's lines come back as one JSON array in line_number order, and coalesce
// turns an entry without lines into [] instead of null.
constexpr std::string_view kEntrySelect =
    "SELECT e.id, e.organization_id, e.entry_number, e.entry_date, e.reference_type, e.reference_id, e.description, "
    " e.status, e.source_module, e.total_debit, e.total_credit, e.reversal_of, e.reversed_by, e.posted_by, "
    " e.created_at, "
    " (SELECT coalesce(json_agg(json_build_object('id', l.id, 'account_id', l.account_id, 'debit', l.debit, "
    "    'credit', l.credit, 'description', l.description, 'account_code', a.account_code, "
    "    'account_name', a.account_name) ORDER BY l.line_number), '[]'::json) "
    "  FROM journal_entry_lines l JOIN chart_of_accounts a ON a.id = l.account_id "
    "  WHERE l.journal_entry_id = e.id) AS lines "
    "FROM journal_entries e WHERE e.organization_id = $1 ";

}  // namespace

Json load_journal_entries(db::Transaction& tx, std::string_view org_id, std::int64_t limit,
                          const std::optional<std::string>& reference_type) {
    // id breaks ties between entries created at the same instant, so the order and the LIMIT cut
    // stay stable; the limit is always $2, and a reference filter is $3.
    const std::string order = "ORDER BY e.created_at DESC, e.id DESC LIMIT $2";
    if (reference_type)
        return db::rows_json(
            tx.exec(std::string(kEntrySelect) + "AND e.reference_type = $3 " + order, org_id, limit, *reference_type));
    return db::rows_json(tx.exec(std::string(kEntrySelect) + order, org_id, limit));
}

// substr from position 4 drops "JV-", and the regex admits only 1 to 12 digits, so a typed number
// such as "JV-A1" never reaches the bigint cast. With JV-7 and JV-000041 present, max is 41 and 42
// is formatted; with none, coalesce gives 0 and the proposal is 1.
std::string next_voucher_number(db::Transaction& tx, std::string_view org_id) {
    // The predicate matches the partial index of the series, so this reads one index entry.
    auto r = tx.exec("SELECT coalesce(max(substr(entry_number, 4)::bigint), 0) + 1 FROM journal_entries "
                     "WHERE organization_id = $1 AND entry_number ~ '^JV-[0-9]{1,12}$'",
                     org_id);
    return format_entry_number(kVoucherPrefix, r[0].i64(0));
}

// SQL sums each account's lines, and only accounts with at least one line get a row.
TrialBalance get_trial_balance(db::Transaction& tx, std::string_view org_id) {
    auto r = tx.exec(
        "SELECT a.id AS account_id, a.account_code, a.account_name, a.account_type, t.total_debit, t.total_credit, "
        " t.total_debit - t.total_credit AS net_balance "
        "FROM (SELECT account_id, sum(debit) AS total_debit, sum(credit) AS total_credit "
        "      FROM journal_entry_lines WHERE organization_id = $1 GROUP BY account_id) t "
        "JOIN chart_of_accounts a ON a.id = t.account_id "
        "ORDER BY a.account_code",
        org_id);
    // The rows and the totals come from the same result, so the totals always equal the sums of
    // the rows shown; they are added as Money parsed from the text values, never as floating
    // point.
    TrialBalance tb{db::rows_json(r), Money(), Money()};
    for (int i = 0; i < r.size(); ++i) {
        tb.total_debits += *Money::parse(r[i].str("total_debit"));
        tb.total_credits += *Money::parse(r[i].str("total_credit"));
    }
    return tb;
}

}  // namespace vhms::finance
