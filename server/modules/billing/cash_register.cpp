/*
 * Works out the day's takings for an organisation and records cashiers' drawer closeouts against
 * them. cash_register_summary splits today's payments into cash and non-cash using the channel
 * list, and totals today's live invoices. record_cash_drawer_closeout reuses that cash figure to
 * derive expected cash and variance, then re-reads the stored row through the shared closeout
 * query. A repeated request id returns the first closeout instead of storing a second.
 */
#include "modules/billing/cash_register.hpp"

#include "core/db/json_rows.hpp"
#include "core/db/submission_lock.hpp"
#include "core/dhaka_time.hpp"
#include "modules/billing/payment_channels.hpp"

namespace vhms::billing {
namespace {

// Gives midnight of the Dhaka calendar day containing now, with the fixed +06:00 offset, so the
// cast to timestamptz yields an exact instant.
std::string day_start(std::chrono::system_clock::time_point now) { return dhaka_date_string(now) + "T00:00:00+06:00"; }

// A text[] literal of the physical-cash channel codes (plain capitals from the channel list).
std::string cash_codes() {
    std::string codes;
    for (const PaymentChannel& c : payment_channels())
        if (c.is_cash) codes += (codes.empty() ? "" : ",") + c.code;
    // With no cash channel the literal is "{}", so every payment falls into the digital sum and
    // cash stays zero.
    return "{" + codes + "}";
}

constexpr std::string_view kCloseoutColumns =
    "c.id, c.cashier_id, p.full_name AS cashier_name, c.business_date::text AS business_date, c.opening_float, "
    "c.cash_collected, c.expected_cash, c.counted_cash, c.variance, c.closed_at";

// where is spliced into the SQL as text and must refer to $2, which key fills; a closeout whose
// cashier has no profile still appears, with a null name.
Json closeout_by(db::Transaction& tx, std::string_view org_id, std::string_view where, const std::string& key) {
    return db::rows_json(tx.exec("SELECT " + std::string(kCloseoutColumns) +
                                     " FROM cash_drawer_closeouts c LEFT JOIN profiles p ON p.id = c.cashier_id "
                                     "WHERE c.organization_id = $1 AND " + std::string(where) +
                                     " ORDER BY c.closed_at DESC, c.id DESC",
                                 org_id, key));
}

}  // namespace

CashRegisterSummary cash_register_summary(db::Transaction& tx, std::string_view org_id,
                                          std::chrono::system_clock::time_point now) {
    const std::string from = day_start(now);
    // Both sums come from one scan, split by whether the method is in the cash list; coalesce
    // turns a day with no payments into 0, and the text cast keeps exact decimals for
    // Money::parse.
    const auto paid = tx.exec(
        "SELECT coalesce(sum(amount) FILTER (WHERE payment_method = ANY ($3::text[])), 0)::text, "
        " coalesce(sum(amount) FILTER (WHERE payment_method <> ALL ($3::text[])), 0)::text "
        "FROM payments WHERE organization_id = $1 AND payment_date >= $2::timestamptz",
        org_id, from, cash_codes());
    const auto billed = tx.exec(
        "SELECT coalesce(sum(grand_total), 0)::text, count(*) FROM invoices "
        "WHERE organization_id = $1 AND created_at >= $2::timestamptz AND NOT is_voided AND NOT is_deleted",
        org_id, from);
    return {.invoiced = *Money::parse(billed[0].str(0)),
            .active_invoices = billed[0].i64(1),
            .cash = *Money::parse(paid[0].str(0)),
            .digital = *Money::parse(paid[0].str(1))};
}

StoredCloseout record_cash_drawer_closeout(db::Transaction& tx, std::string_view org_id, const DrawerCount& count) {
    if (count.request_id) {
        // The submission lock is taken before looking for an earlier closeout, so the lookup and
        // the insert below come after it.
        db::lock_submission(tx, "cash_drawer_closeout", org_id, *count.request_id);
        Json earlier = closeout_by(tx, org_id, "c.request_id = $2::uuid", *count.request_id);
        if (!earlier.empty()) return {.row = earlier[0], .replayed = true};
    }
    const Money cash = cash_register_summary(tx, org_id).cash;
    // Example: an opening float of 1000 and 5000 cash collected today give expected 6000, and a
    // count of 5900 stores a variance of -100.
    const Money expected = count.opening_float + cash;
    const std::string id =
        tx.exec("INSERT INTO cash_drawer_closeouts (organization_id, cashier_id, business_date, opening_float, "
                " cash_collected, expected_cash, counted_cash, variance, request_id) "
                "VALUES ($1, $2::uuid, $3::date, $4::numeric, $5::numeric, $6::numeric, $7::numeric, $8::numeric, "
                " $9::uuid) RETURNING id",
                org_id, count.cashier_id, dhaka_date_string(), count.opening_float, cash, expected, count.counted,
                count.counted - expected, count.request_id)[0]
            .str(0);
    // The row is re-read through closeout_by so it carries the same columns as the listings,
    // cashier name included.
    return {.row = closeout_by(tx, org_id, "c.id = $2::uuid", id)[0]};
}

Json todays_cash_drawer_closeouts(db::Transaction& tx, std::string_view org_id) {
    // Matches the stored business date, which record_cash_drawer_closeout sets from the Dhaka date
    // at insert time.
    return closeout_by(tx, org_id, "c.business_date = $2::date", dhaka_date_string());
}

}  // namespace vhms::billing
