/*
 * Writes journal entries and their reversals for the accounting page and for other modules. Every
 * entry passes through write_entry, which resolves the lines to active accounts, fixes the date,
 * takes the fiscal-period locks, picks a number and inserts the header and lines in one statement.
 * A reversal locks the original row and checks that it may be reversed. It then mirrors the
 * original's lines with debit and credit swapped, writes them through write_entry and marks the
 * original REVERSED. Both run inside the caller's transaction and hold its locks until commit.
 */
#include "modules/finance/ledger.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/counters.hpp"
#include "core/dhaka_time.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "modules/finance/fiscal_periods.hpp"
#include "modules/finance/journal_rules.hpp"
#include "modules/finance/ledger_reads.hpp"

namespace vhms::finance {
namespace {

std::string line_label(std::size_t index) { return "Journal line " + std::to_string(index + 1); }

struct AccountRow {
    std::string id;
    std::string system_key;
    std::string label;  // "1010 - Cash in Hand"
    bool active;
};

// Fetches in one query every row whose id is in ids or whose system_key is in keys; both lists are
// passed as JSON arrays.
std::vector<AccountRow> read_accounts(db::Transaction& tx, std::string_view org_id, const Json& ids, const Json& keys) {
    auto r = tx.exec(
        "SELECT id::text, coalesce(system_key, ''), account_code || ' - ' || account_name, is_active "
        "FROM chart_of_accounts WHERE organization_id = $1 "
        "AND (id IN (SELECT jsonb_array_elements_text($2::jsonb)::uuid) "
        "     OR system_key IN (SELECT jsonb_array_elements_text($3::jsonb)))",
        org_id, ids.dump(), keys.dump());
    std::vector<AccountRow> rows;
    for (int i = 0; i < r.size(); ++i) rows.push_back({r[i].str(0), r[i].str(1), r[i].str(2), r[i].boolean(3)});
    return rows;
}

// A line naming a system account matches by key, and any other line matches by id; the first
// matching row wins.
const AccountRow* find_account(const std::vector<AccountRow>& rows, const JournalLine& line) {
    for (const auto& row : rows)
        if (line.system_account ? row.system_key == line.system_account->key : row.id == line.account_id) return &row;
    return nullptr;
}

// The lines with something on them, each with the id of an active account of the organisation.
std::vector<JournalLine> resolve_lines(db::Transaction& tx, std::string_view org_id, std::vector<JournalLine> lines) {
    // Lines with both sides zero are dropped before counting. Three lines with one blank among
    // them count as two, and later line labels use the shortened positions.
    std::erase_if(lines, [](const JournalLine& l) { return l.debit == Money() && l.credit == Money(); });
    std::vector<LineAmounts> amounts;
    for (const auto& l : lines) amounts.push_back({l.debit, l.credit});
    // Amounts are checked before any account is read, so an unbalanced entry fails without
    // touching the chart.
    check_entry_amounts(amounts);

    Json ids = Json::array();
    Json keys = Json::array();
    std::vector<SystemAccount> systems;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].system_account) {
            keys.push_back(lines[i].system_account->key);
            systems.push_back(*lines[i].system_account);
        } else if (args::is_uuid(lines[i].account_id)) {
            ids.push_back(lines[i].account_id);
        } else {
            throw ActionError(line_label(i) + ": the account was not found in this organization.");
        }
    }
    auto rows = read_accounts(tx, org_id, ids, keys);
    const bool system_missing = std::any_of(lines.begin(), lines.end(), [&](const JournalLine& l) {
        return l.system_account && !find_account(rows, l);
    });
    // System accounts missing from the chart are created and the rows read again, so a module can
    // post to one the organisation never loaded.
    if (system_missing) {
        ensure_system_accounts(tx, org_id, systems);
        rows = read_accounts(tx, org_id, ids, keys);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const AccountRow* account = find_account(rows, lines[i]);
        if (!account) throw ActionError(line_label(i) + ": the account was not found in this organization.");
        if (!account->active) throw ActionError(line_label(i) + ": account " + account->label + " is inactive.");
        // Each line now carries the stored account id, including system lines that arrived with
        // only a key.
        lines[i].account_id = account->id;
    }
    return lines;
}

std::string entry_date_of(std::string_view given) {
    // An empty date means today's date from dhaka_date_string.
    if (given.empty()) return dhaka_date_string();
    if (!parse_date(given)) throw ActionError("Entry date must be a valid YYYY-MM-DD date.");
    return std::string(given);
}

// A number typed on the voucher form, free in the organisation.
void check_voucher_number_free(db::Transaction& tx, std::string_view org_id, const std::string& number) {
    if (!tx.exec("SELECT 1 FROM journal_entries WHERE organization_id = $1 AND entry_number = $2", org_id, number)
             .empty())
        throw ActionError("Voucher number " + number + " is already used; the next free number is " +
                          next_voucher_number(tx, org_id) + ".");
}

struct Reversing {
    std::string entry_id;
    std::string entry_number;
};

PostedEntry write_entry(db::Transaction& tx, std::string_view org_id, const JournalEntryInput& in,
                        const Reversing* reversing) {
    // Lines are resolved before the date and period checks, so account errors are reported first.
    const std::vector<JournalLine> lines = resolve_lines(tx, org_id, in.lines);
    const std::string date = entry_date_of(in.entry_date);
    // From here the covering periods stay share-locked until commit, so none of them can close
    // under this entry.
    require_open_period(tx, org_id, date);

    Money total;
    Json rows = Json::array();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only debits are summed; because the entry is balanced, the same total is stored as both
        // total_debit and total_credit.
        total += lines[i].debit;
        rows.push_back({{"line_number", i + 1},
                        {"account_id", lines[i].account_id},
                        {"debit", lines[i].debit.to_string()},
                        {"credit", lines[i].credit.to_string()},
                        {"description", lines[i].description.empty() ? Json(nullptr) : Json(lines[i].description)}});
    }

    std::string number;
    if (reversing) {
        // A reversal takes REV- plus the original's number; for example, JV-000004 gives
        // REV-JV-000004.
        number = std::string(kReversalPrefix) + reversing->entry_number;
    } else if (!in.voucher_number.empty()) {
        number = in.voucher_number;
        // A typed number is checked first so the error can suggest a free one. The
        // unique-violation catch below still covers a number taken between this check and the
        // insert.
        check_voucher_number_free(tx, org_id, number);
    } else {
        // Numbered last, just before the one statement that writes the entry: the series'
        // counter row stays locked until the caller commits.
        number = format_entry_number(kSystemEntryPrefix, db::next_business_number(tx, org_id, kJournalSeries));
    }

    std::string entry_id;
    // The CTE inserts the header and all its lines in one statement, taking the line rows from the
    // JSON built above. Empty source_module and posted_by values are stored as NULL.
    try {
        entry_id = tx.exec("WITH e AS (INSERT INTO journal_entries (organization_id, entry_number, entry_date, "
                           "  reference_type, reference_id, description, source_module, total_debit, total_credit, "
                           "  reversal_of, request_id, posted_by) "
                           " VALUES ($1, $2, $3::date, $4, $5, $6, nullif($7, ''), $8, $8, $9::uuid, $10::uuid, "
                           "  nullif($11, '')::uuid) RETURNING id), "
                           "l AS (INSERT INTO journal_entry_lines (organization_id, journal_entry_id, line_number, "
                           "  account_id, debit, credit, description) "
                           " SELECT $1, e.id, x.line_number, x.account_id, x.debit, x.credit, x.description "
                           " FROM e, jsonb_to_recordset($12::jsonb) AS x(line_number integer, account_id uuid, "
                           "  debit numeric, credit numeric, description text)) "
                           "SELECT id FROM e",
                           org_id, number, date, in.reference_type.empty() ? "MANUAL" : in.reference_type,
                           in.reference_id, text::trim(in.description), in.source_module, total,
                           reversing ? std::optional<std::string>(reversing->entry_id) : std::nullopt, in.request_id,
                           in.posted_by, rows.dump())[0]
                       .str(0);
    } catch (const db::DbError& e) {
        // 23505 is a unique violation and is reported as the number being taken; any other
        // database error passes through unchanged.
        if (e.sqlstate() == "23505") throw ActionError("Journal entry number " + number + " is already used.");
        throw;
    }
    return {entry_id, number, total, total};
}

}  // namespace

PostedEntry post_journal_entry(db::Transaction& tx, std::string_view org_id, const JournalEntryInput& entry) {
    return write_entry(tx, org_id, entry, nullptr);
}

ReversedEntry reverse_journal_entry(db::Transaction& tx, std::string_view org_id, const ReversalInput& reversal) {
    // Checks run in this order: reason, id, existence under FOR UPDATE, status, source module,
    // date.
    const std::string reason = text::trim(reversal.reason);
    if (reason.empty()) throw ActionError("Mandatory reversal justification required.");
    if (!args::is_uuid(reversal.entry_id)) throw ActionError("Journal entry not found.");
    // FOR UPDATE makes two reversals of the same entry wait on each other, and the second then
    // sees status REVERSED.
    auto original = tx.exec(
        "SELECT entry_number, entry_date::text, status, coalesce(source_module, ''), reference_type "
        "FROM journal_entries WHERE id = $1::uuid AND organization_id = $2 FOR UPDATE",
        reversal.entry_id, org_id);
    if (original.empty()) throw ActionError("Journal entry not found.");
    const std::string number = original[0].str(0);
    const std::string original_date = original[0].str(1);
    const std::string source = original[0].str(3);
    if (original[0].str(2) != "POSTED") throw ActionError("Journal entry " + number + " is already reversed.");
    // An entry may be reversed only with a matching source_module. An entry posted by a module is
    // refused here with a pointer to that module's record.
    if (source != reversal.source_module) {
        if (!source.empty())
            throw ActionError("Journal entry " + number + " was posted by " + source + " for its " +
                              original[0].str(4) + " record; correct that record in " + source +
                              " (edit or void it) so that " + source + " and the ledger agree.");
        throw ActionError("Journal entry " + number + " was not posted by " + reversal.source_module + ".");
    }
    const std::string date = entry_date_of(reversal.reversal_date);
    // Plain string comparison is enough because both dates are in YYYY-MM-DD form.
    if (date < original_date)
        throw ActionError("The reversal date " + date + " cannot be before the entry's own date " + original_date + ".");

    JournalEntryInput mirror{.entry_date = date,
                             .description = "Reversal of " + number + ": " + reason,
                             .reference_type = "REVERSAL",
                             .reference_id = reversal.entry_id,
                             .source_module = source,
                             .posted_by = reversal.posted_by};
    auto lines = tx.exec("SELECT account_id::text, debit, credit, coalesce(description, '') FROM journal_entry_lines "
                         "WHERE journal_entry_id = $1::uuid AND organization_id = $2 ORDER BY line_number",
                         reversal.entry_id, org_id);
    // Columns 1 and 2 are swapped: each original debit becomes a credit and each credit a debit.
    // So 5020 debit 96250 with 1040 credit 96250 reverses to 5020 credit and 1040 debit.
    for (int i = 0; i < lines.size(); ++i)
        mirror.lines.push_back({.account_id = lines[i].str(0),
                                .debit = *Money::parse(lines[i].str(2)),
                                .credit = *Money::parse(lines[i].str(1)),
                                .description = lines[i].str(3)});
    const Reversing reversing{reversal.entry_id, number};
    // The mirror passes through the same checks as any entry, so an inactive account or a closed
    // period on the reversal date refuses the reversal.
    PostedEntry posted = write_entry(tx, org_id, mirror, &reversing);
    // The original is marked only after the reversal is written, and it links to the reversal
    // through reversed_by.
    tx.exec("UPDATE journal_entries SET status = 'REVERSED', reversed_by = $3::uuid "
            "WHERE id = $1::uuid AND organization_id = $2",
            reversal.entry_id, org_id, posted.entry_id);
    return {std::move(posted), number};
}

}  // namespace vhms::finance
