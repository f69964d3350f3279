/*
 * Wraps the ledger for the accounting page's actions. It turns a parsed voucher or a reversal
 * request into a ledger call, and turns the result into the page's JSON. Posting checks the
 * request id first, so a repeated submission returns the stored entry instead of posting again.
 * Reversal passes its arguments straight to reverse_journal_entry.
 */
#include "modules/finance/journal_procedures.hpp"

#include "modules/finance/ledger.hpp"

namespace vhms::finance {
namespace {

// Totals leave as doubles for the JSON reply; the ledger itself keeps them as Money.
Json posted_result(std::string_view id, std::string_view number, Money debit, Money credit, bool replayed) {
    return {{"success", true},
            {"entry_id", id},
            {"entry_number", number},
            {"total_debit", debit.to_double()},
            {"total_credit", credit.to_double()},
            {"replayed", replayed}};
}

std::optional<Json> earlier_submission(db::Transaction& tx, std::string_view org_id, const std::string& request_id) {
    // Two copies of one submission arriving together wait here; the second then sees the first.
    tx.exec("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))",
            "journal_entry:" + std::string(org_id) + ":" + request_id);
    auto r = tx.exec("SELECT id, entry_number, total_debit::text, total_credit::text FROM journal_entries "
                     "WHERE organization_id = $1 AND request_id = $2::uuid",
                     org_id, request_id);
    if (r.empty()) return std::nullopt;
    // A replay reports the totals stored with the first entry, parsed from their text form, and
    // marks replayed as true.
    return posted_result(r[0].str(0), r[0].str(1), *Money::parse(r[0].str(2)), *Money::parse(r[0].str(3)), true);
}

}  // namespace

Json post_journal_entry_atomic(db::Transaction& tx, std::string_view org_id, const ManualVoucher& voucher,
                               std::string_view posted_by) {
    if (voucher.request_id)
        if (auto earlier = earlier_submission(tx, org_id, *voucher.request_id)) return *earlier;
    // A missing date becomes an empty string, which the ledger turns into today's date. request_id
    // is stored on the entry so a later replay can find it.
    JournalEntryInput entry{.entry_date = voucher.entry_date.value_or(""),
                            .description = voucher.description,
                            .reference_type = voucher.reference_type,
                            .reference_id = voucher.reference_id,
                            .posted_by = std::string(posted_by),
                            .voucher_number = voucher.entry_number,
                            .request_id = voucher.request_id};
    for (const auto& line : voucher.lines)
        entry.lines.push_back(
            {.account_id = line.account_id, .debit = line.debit, .credit = line.credit, .description = line.description});
    const PostedEntry posted = post_journal_entry(tx, org_id, entry);
    return posted_result(posted.entry_id, posted.entry_number, posted.total_debit, posted.total_credit, false);
}

Json reverse_journal_entry_atomic(db::Transaction& tx, std::string_view org_id, std::string_view original_entry_id,
                                  std::string_view reason, std::string_view reversal_date, std::string_view posted_by) {
    // Only the reversal's own id and number come back from the ledger; the original's number is
    // the one read under its row lock.
    const ReversedEntry reversed = reverse_journal_entry(tx, org_id,
                                                         {.entry_id = std::string(original_entry_id),
                                                          .reason = std::string(reason),
                                                          .reversal_date = std::string(reversal_date),
                                                          .posted_by = std::string(posted_by)});
    return {{"success", true},
            {"reversal_entry", {{"entry_id", reversed.reversal.entry_id}, {"entry_number", reversed.reversal.entry_number}}},
            {"original_entry_id", original_entry_id},
            {"original_entry_number", reversed.original_entry_number}};
}

}  // namespace vhms::finance
