/*
 * Integration tests of how the ledger treats fiscal periods. The first read of the periods creates
 * a default fiscal year with four quarters, and the first quarter starts out closed. A voucher
 * dated inside a closed period is refused, and the refusal names the narrowest closed period that
 * holds the date. Creating, closing and reopening a period is checked and written to the audit
 * log. A close that lands while many desks are posting lets no entry dated inside the period
 * commit after the close time. The tests rely on the post, ok, call, count, period_id,
 * concurrently and add_two_accounts helpers of LedgerFixture.
 */
#include <atomic>

#include "integration/ledger_support.hpp"

namespace vhms::test {
namespace {

constexpr const char* kQ1 = "Q1 FY26-27 (Jul - Sep 2026)";
constexpr const char* kYear = "FY 2026-2027 Full Year";

class FiscalPeriods : public LedgerFixture {
protected:
    // This is the exact refusal text the ledger returns. The tests compare error strings word for
    // word, so any change to the service's wording must be made here too.
    std::string closed_text(const std::string& period, const std::string& date) {
        return "Cannot post into closed fiscal period \"" + period + "\" (entry date " + date + ").";
    }
    // "" when the voucher posts, else its refusal.
    std::string post_dated(const std::string& date) {
        // Each post gets a fresh voucher number (JV-1, JV-2, ...), so repeated posts in one test
        // never share a number. The second argument stays at 25, and only the date varies.
        const Json r = post("JV-" + std::to_string(++vouchers_), 25, date);
        return r["success"] == true ? "" : r["error"].get<std::string>();
    }

private:
    // gtest builds a new fixture for each test, so voucher numbering starts again at 1 in every
    // test.
    int vouchers_ = 0;
};

// Four first reads race each other, but the default periods must be seeded only once. Every read
// sees five periods, and the table holds exactly five rows, not twenty.
TEST_F(FiscalPeriods, FirstReadsCreateTheDefaultYearOnceEvenWhenTheyRace) {
    std::vector<Json> reads(4);
    concurrently(4, [&](int i) { reads[static_cast<std::size_t>(i)] = call("getFiscalPeriodsAction", Json::object()); });
    for (const Json& r : reads) {
        ASSERT_EQ(r["success"], true) << r;
        ASSERT_EQ(r["data"]["periods"].size(), 5u) << r;
    }
    EXPECT_EQ(count("SELECT count(*) FROM fiscal_periods"), 5);

    const Json periods = ok("getFiscalPeriodsAction", Json::object())["periods"];
    // The action lists the later quarters first. The year and Q1 both start on 2026-07-01, and the
    // year comes before the quarter.
    const char* order[] = {"Q4 FY26-27 (Apr - Jun 2027)", "Q3 FY26-27 (Jan - Mar 2027)", "Q2 FY26-27 (Oct - Dec 2026)",
                           kYear, kQ1};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(periods[i]["period_name"], order[i]) << i;
        // Only index 4, which is Q1, is seeded closed. Its closed_at is midnight UTC on the day
        // after its end date.
        EXPECT_EQ(periods[i]["is_closed"], i == 4) << i;
    }
    EXPECT_EQ(periods[4]["start_date"], "2026-07-01");
    EXPECT_EQ(periods[4]["end_date"], "2026-09-30");
    EXPECT_EQ(periods[4]["closed_at"], "2026-10-01T00:00:00+00:00");
    EXPECT_EQ(periods[3]["end_date"], "2027-06-30");
}

TEST_F(FiscalPeriods, ClosedPeriodsRefuseTheirDatesAndTheNarrowestIsNamed) {
    add_two_accounts();
    // Reading the periods seeds the defaults, so Q1 is already closed before the first post.
    ok("getFiscalPeriodsAction", Json::object());
    // An empty error means the post must succeed. Both edges of Q1, 07-01 and 09-30, are refused,
    // and 10-01 is the first open day. The dates 2025-01-01 and 2027-07-01 fall outside every
    // seeded period, and such dates are accepted.
    const struct {
        const char* date;
        std::string error;
    } open_year[] = {
        {"2026-08-15", closed_text(kQ1, "2026-08-15")},  // the closed quarter wins over the open year
        {"2026-07-01", closed_text(kQ1, "2026-07-01")},
        {"2026-09-30", closed_text(kQ1, "2026-09-30")},
        {"2026-10-01", ""},
        {"2026-11-15", ""},
        {"2025-01-01", ""},  // in no period
        {"2027-07-01", ""},
    };
    for (const auto& c : open_year) EXPECT_EQ(post_dated(c.date), c.error) << c.date;

    // Once the year is closed, a November date is refused in the year's name. An August date still
    // names Q1, the narrower closed period. 2027-07-01 lies past the year's end and still posts.
    const std::string year = period_id(kYear);
    ok("closeFiscalPeriodAction", {{"periodId", year}});
    EXPECT_EQ(post_dated("2026-11-15"), closed_text(kYear, "2026-11-15"));
    EXPECT_EQ(post_dated("2026-08-15"), closed_text(kQ1, "2026-08-15"));
    EXPECT_EQ(post_dated("2027-07-01"), "");
    // Reopening the year makes its dates postable again, while Q1 stays closed.
    ok("reopenFiscalPeriodAction", {{"periodId", year}});
    EXPECT_EQ(post_dated("2026-11-15"), "");
}

TEST_F(FiscalPeriods, PeriodsAreCheckedOpenedAndClosedWithAnAuditTrail) {
    // The base arguments form a valid period. Each key in overrides replaces or adds to them, and
    // a null override sets that key to null.
    const auto period = [](Json overrides) {
        Json a = {{"period_name", "Q1 FY27-28 (Jul - Sep 2027)"}, {"start_date", "2027-07-01"}, {"end_date", "2027-09-30"}};
        a.update(overrides);
        return a;
    };
    // Leading and trailing spaces are trimmed before storage. That is why the last refused case,
    // which has no override, is reported as a duplicate.
    const Json created = ok("createFiscalPeriodAction", period({{"period_name", "  Q1 FY27-28 (Jul - Sep 2027) "}}))["period"];
    EXPECT_EQ(created["period_name"], "Q1 FY27-28 (Jul - Sep 2027)");
    EXPECT_EQ(created["is_closed"], false);
    EXPECT_EQ(created["closed_at"], nullptr);
    const std::string id = created["id"].get<std::string>();

    // 2027-02-29 is refused because 2027 is not a leap year. A start of 2027-10-01 falls after the
    // end of 2027-09-30. These cases use the name X so they cannot clash with the period already
    // made.
    const struct {
        Json args;
        std::string error;
    } refused[] = {
        {period({{"period_name", " "}}), "Period name is required."},
        {period({{"start_date", nullptr}}), "Start and End dates are required."},
        {period({{"end_date", ""}}), "Start and End dates are required."},
        {period({{"period_name", "X"}, {"end_date", "2027-02-29"}}), "Start and End dates must be valid YYYY-MM-DD dates."},
        {period({{"period_name", "X"}, {"start_date", "2027-10-01"}}), "The start date must be on or before the end date."},
        {period(Json::object()), "A fiscal period named \"Q1 FY27-28 (Jul - Sep 2027)\" already exists."},
    };
    for (const auto& c : refused) EXPECT_EQ(call("createFiscalPeriodAction", c.args)["error"], c.error) << c.args;
    // None of the refused calls may leave a row behind.
    EXPECT_EQ(count("SELECT count(*) FROM fiscal_periods"), 1);

    const Json closed = ok("closeFiscalPeriodAction", {{"periodId", id}});
    EXPECT_EQ(closed["is_closed"], true);
    EXPECT_EQ(closed["period_name"], "Q1 FY27-28 (Jul - Sep 2027)");
    EXPECT_TRUE(closed["closed_at"].is_string());
    EXPECT_EQ(call("closeFiscalPeriodAction", {{"periodId", id}})["error"],
              "Fiscal period \"Q1 FY27-28 (Jul - Sep 2027)\" is already closed.");
    const Json reopened = ok("reopenFiscalPeriodAction", {{"periodId", id}});
    EXPECT_EQ(reopened["is_closed"], false);
    EXPECT_EQ(reopened["closed_at"], nullptr);
    EXPECT_EQ(call("reopenFiscalPeriodAction", {{"periodId", id}})["error"],
              "Fiscal period \"Q1 FY27-28 (Jul - Sep 2027)\" is already open.");
    // An empty id, a malformed id and an id that is well-formed but unused must all give the same
    // not-found message.
    for (const char* unknown : {"", "Q1", "00000000-0000-0000-0000-000000000000"})
        EXPECT_EQ(call("closeFiscalPeriodAction", {{"periodId", unknown}})["error"], "Fiscal period not found.") << unknown;

    // The audit rows are read in creation order. The CREATE row holds the trimmed values, and each
    // later row holds only the is_closed flag that changed.
    const auto audit = svc->database().owner().exec(
        "SELECT action, new_values::text FROM audit_logs WHERE module = 'ACCOUNTING' AND entity_type = 'fiscal_periods' "
        "AND entity_id = $1 ORDER BY created_at",
        db::Params(id));
    ASSERT_EQ(audit.size(), 3);
    EXPECT_EQ(audit[0].str(0), "CREATE");
    EXPECT_EQ(Json::parse(audit[0].str(1)),
              (Json{{"period_name", "Q1 FY27-28 (Jul - Sep 2027)"}, {"start_date", "2027-07-01"}, {"end_date", "2027-09-30"}}));
    EXPECT_EQ(audit[1].str(0), "UPDATE");
    EXPECT_EQ(Json::parse(audit[1].str(1)), (Json{{"is_closed", true}}));
    EXPECT_EQ(Json::parse(audit[2].str(1)), (Json{{"is_closed", false}}));
}

TEST_F(FiscalPeriods, NoEntryDatedInsideCommitsAfterThePeriodClosed) {
    add_two_accounts();
    // The month lies inside the open default quarter Q2, so the month's own state alone decides
    // whether posts are refused.
    const std::string month = ok("createFiscalPeriodAction",
                                 {{"period_name", "November 2026"}, {"start_date", "2026-11-01"}, {"end_date", "2026-11-30"}})
                                  ["period"]["id"].get<std::string>();
    constexpr int kDesks = 6;
    std::atomic<int> posted{0};
    std::vector<std::string> stops(kDesks);
    // The closer waits until at least five posts have succeeded and then closes the month. The
    // close therefore lands while desks are still posting.
    std::thread closer([&] {
        while (posted < 5) std::this_thread::yield();
        ok("closeFiscalPeriodAction", {{"periodId", month}});
    });
    // Each desk keeps posting into the month until the ledger refuses it.
    concurrently(kDesks, [&](int desk) {
        // The cap of 400 posts per desk bounds the test. A desk that runs through all 400 without
        // a refusal leaves its stop empty, and the check below fails.
        for (int n = 0; n < 400; ++n) {
            const Json r = post("RACE-" + std::to_string(desk) + "-" + std::to_string(n), 10, "2026-11-15");
            if (r["success"] != true) {
                stops[static_cast<std::size_t>(desk)] = r["error"].get<std::string>();
                return;
            }
            ++posted;
        }
    });
    closer.join();
    // Every desk must have been stopped by the closed-period refusal, not by some other error or
    // by running out of tries.
    for (const auto& stop : stops) EXPECT_EQ(stop, closed_text("November 2026", "2026-11-15"));
    // Only successful posts were counted, so this shows that no refused post left an entry behind.
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries"), posted.load());
    // An entry dated inside the month whose created_at is at or after closed_at would be one that
    // committed after the close.
    EXPECT_EQ(count("SELECT count(*) FROM journal_entries e JOIN fiscal_periods p ON p.id = $1 "
                    "WHERE e.entry_date BETWEEN p.start_date AND p.end_date AND e.created_at >= p.closed_at",
                    db::Params(month)),
              0);
}

}  // namespace
}  // namespace vhms::test
