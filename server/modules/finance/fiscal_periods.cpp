/*
 * Keeps each organisation's fiscal periods and guards postings against closed ones. Reads, the
 * default year and quarters, creation, closing and reopening all return rows in the one column
 * list kPeriodColumns. Postings call require_open_period, which takes FOR SHARE locks on the
 * covering periods. Close and reopen take FOR UPDATE on their row through lock_period. The two
 * lock modes conflict, so a close waits for postings in flight and a posting waits for a close in
 * flight.
 */
#include "modules/finance/fiscal_periods.hpp"

#include <optional>
#include <string>

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/db/json_rows.hpp"
#include "core/dhaka_time.hpp"

namespace vhms::finance {
namespace {

// Used for reads and for every RETURNING clause, so each function's JSON rows carry the same keys.
constexpr std::string_view kPeriodColumns =
    "id, organization_id, period_name, start_date, end_date, is_closed, closed_at, closed_by, created_at";
// Compared against the name's size in bytes, not in characters.
constexpr std::size_t kMaxNameLength = 120;

struct DefaultPeriod {
    const char* name;
    const char* start;
    const char* end;
    const char* closed_at;  // null: open
};

// The fiscal year runs from 1 July to 30 June.
constexpr DefaultPeriod kDefaultFiscalPeriods[] = {
    {"FY 2026-2027 Full Year", "2026-07-01", "2027-06-30", nullptr},
    {"Q1 FY26-27 (Jul - Sep 2026)", "2026-07-01", "2026-09-30", "2026-10-01T00:00:00Z"},
    {"Q2 FY26-27 (Oct - Dec 2026)", "2026-10-01", "2026-12-31", nullptr},
    {"Q3 FY26-27 (Jan - Mar 2027)", "2027-01-01", "2027-03-31", nullptr},
    {"Q4 FY26-27 (Apr - Jun 2027)", "2027-04-01", "2027-06-30", nullptr},
};

// Newest start first. Periods sharing a start put the longer one first, so the full year comes
// before its Q1; the name breaks any remaining tie.
Json read_periods(db::Transaction& tx, std::string_view org_id) {
    return db::rows_json(tx.exec("SELECT " + std::string(kPeriodColumns) +
                                     " FROM fiscal_periods WHERE organization_id = $1 "
                                     "ORDER BY start_date DESC, end_date DESC, period_name",
                                 org_id));
}

std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

struct LockedPeriod {
    std::string name;
    bool closed;
};

LockedPeriod lock_period(db::Transaction& tx, std::string_view org_id, std::string_view period_id) {
    // Checked before the uuid cast, so a malformed id reads as not found instead of failing the
    // statement.
    if (!args::is_uuid(period_id)) throw ActionError("Fiscal period not found.");
    auto r = tx.exec("SELECT period_name, is_closed FROM fiscal_periods WHERE id = $1::uuid AND organization_id = $2 "
                     "FOR UPDATE",
                     period_id, org_id);
    if (r.empty()) throw ActionError("Fiscal period not found.");
    return {r[0].str(0), r[0].boolean(1)};
}

Json status_result(const db::Result& updated) {
    Json row = db::row_json(updated, 0);
    return {{"success", true},       {"period_id", row["id"]},       {"period_name", row["period_name"]},
            {"is_closed", row["is_closed"]}, {"closed_at", row["closed_at"]}};
}

}  // namespace

void require_open_period(db::Transaction& tx, std::string_view org_id, std::string_view date) {
    // Locked in one order by every posting; the narrowest closed period is the one named.
    auto periods = tx.exec(
        "SELECT period_name, is_closed, end_date - start_date AS span FROM fiscal_periods "
        "WHERE organization_id = $1 AND start_date <= $2::date AND end_date >= $2::date ORDER BY id FOR SHARE",
        org_id, date);
    std::optional<std::string> named;
    // Read only after named is set, so its starting 0 never wins a comparison.
    std::int64_t narrowest = 0;
    // Example: 2026-08-15 lies in the open full year (span 364 days) and the closed Q1 (span 91).
    // Only Q1 counts, so its name goes into the message. On a tie the first closed period in id
    // order is kept, because the test is strictly smaller.
    for (int i = 0; i < periods.size(); ++i) {
        if (!periods[i].boolean(1)) continue;
        const std::int64_t span = periods[i].i64(2);
        if (!named || span < narrowest) {
            named = periods[i].str(0);
            narrowest = span;
        }
    }
    // With no covering period, or only open ones, named stays empty and the posting goes on, still
    // holding the share locks.
    if (named)
        throw ActionError("Cannot post into closed fiscal period " + in_quotes(*named) + " (entry date " +
                          std::string(date) + ").");
}

Json load_fiscal_periods(db::Transaction& tx, std::string_view org_id) {
    Json periods = read_periods(tx, org_id);
    // Defaults are written only when the organisation has no period at all; any existing period,
    // even one created by hand, stops them.
    if (!periods.empty()) return periods;
    // Built as one JSON array so a single INSERT writes all five rows; a non-null closed_at also
    // sets is_closed.
    Json defaults = Json::array();
    for (const auto& p : kDefaultFiscalPeriods)
        defaults.push_back({{"period_name", p.name}, {"start_date", p.start}, {"end_date", p.end},
                            {"closed_at", p.closed_at ? Json(p.closed_at) : Json(nullptr)}});
    // A racing first read inserts the same names; this one then waits for it and adds nothing.
    tx.exec(
        "INSERT INTO fiscal_periods (organization_id, period_name, start_date, end_date, is_closed, closed_at) "
        "SELECT $1, d.period_name, d.start_date, d.end_date, d.closed_at IS NOT NULL, d.closed_at "
        "FROM jsonb_to_recordset($2::jsonb) AS d(period_name text, start_date date, end_date date, closed_at timestamptz) "
        "ON CONFLICT (organization_id, period_name) DO NOTHING",
        org_id, defaults.dump());
    // Read again so the caller gets the stored rows with their ids, including rows that a racing
    // reader inserted.
    return read_periods(tx, org_id);
}

Json create_fiscal_period(db::Transaction& tx, std::string_view org_id, std::string_view name,
                          std::string_view start_date, std::string_view end_date) {
    // The name is used as given, without trimming, and the length limit counts bytes.
    if (name.empty()) throw ActionError("Period name is required.");
    if (name.size() > kMaxNameLength)
        throw ActionError("Period name is too long (at most " + std::to_string(kMaxNameLength) + " characters).");
    if (start_date.empty() || end_date.empty()) throw ActionError("Start and End dates are required.");
    const auto start = parse_date(start_date);
    const auto end = parse_date(end_date);
    if (!start || !end) throw ActionError("Start and End dates must be valid YYYY-MM-DD dates.");
    // Compared as parsed dates; an equal start and end make a one-day period. Overlap with other
    // periods is not checked here.
    if (*start > *end) throw ActionError("The start date must be on or before the end date.");
    auto inserted = tx.exec("INSERT INTO fiscal_periods (organization_id, period_name, start_date, end_date) "
                            "VALUES ($1, $2, $3::date, $4::date) ON CONFLICT (organization_id, period_name) DO NOTHING "
                            "RETURNING " + std::string(kPeriodColumns),
                            org_id, name, start_date, end_date);
    // An empty RETURNING means the unique (organization_id, period_name) conflict skipped the row.
    if (inserted.empty()) throw ActionError("A fiscal period named " + in_quotes(name) + " already exists.");
    return db::row_json(inserted, 0);
}

Json close_fiscal_period(db::Transaction& tx, std::string_view org_id, std::string_view period_id,
                         std::string_view user_id) {
    // Takes the FOR UPDATE row lock first, so the closed flag tested next cannot change before the
    // update. An empty user_id is stored as a NULL closed_by.
    const LockedPeriod period = lock_period(tx, org_id, period_id);
    if (period.closed) throw ActionError("Fiscal period " + in_quotes(period.name) + " is already closed.");
    // Stamped after the lock was granted: later than the commit of every posting it waited for.
    return status_result(tx.exec("UPDATE fiscal_periods SET is_closed = true, closed_at = clock_timestamp(), "
                                 "closed_by = nullif($3, '')::uuid WHERE id = $1::uuid AND organization_id = $2 "
                                 "RETURNING " + std::string(kPeriodColumns),
                                 period_id, org_id, user_id));
}

Json reopen_fiscal_period(db::Transaction& tx, std::string_view org_id, std::string_view period_id) {
    const LockedPeriod period = lock_period(tx, org_id, period_id);
    // Reopening clears closed_at and closed_by, so the row keeps no record of the earlier close.
    if (!period.closed) throw ActionError("Fiscal period " + in_quotes(period.name) + " is already open.");
    return status_result(tx.exec("UPDATE fiscal_periods SET is_closed = false, closed_at = NULL, closed_by = NULL "
                                 "WHERE id = $1::uuid AND organization_id = $2 RETURNING " + std::string(kPeriodColumns),
                                 period_id, org_id));
}

}  // namespace vhms::finance
