/*
 * Tests the billing rules for bed days: which Dhaka calendar days each unit stay is charged, which
 * runs of those days remain after billed or waived runs, and the BED stay reference that names a
 * run. The helpers below turn Dhaka wall-clock times into instants and charged days into per-stay
 * counts, which keeps the case tables readable.
 */
#include <gtest/gtest.h>

#include "core/dhaka_time.hpp"
#include "modules/billing/episode_days.hpp"

namespace vhms::billing {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

// "2026-03-01 23:00" Dhaka time.
sys_seconds dhaka(const std::string& day, int hour, int minute = 0) {
    // Parses the date as its UTC midnight, adds the wall-clock time and subtracts the Dhaka
    // offset. So dhaka("2026-03-01", 23) is 17:00 UTC on 1 March.
    return sys_seconds(*parse_date(day)) + std::chrono::hours(hour) + std::chrono::minutes(minute) - kDhakaOffset;
}
sys_days day(const std::string& text) { return *parse_date(text); }

// Reduces charged_days, one list per stay in input order, to the number of days each stay carries.
std::vector<std::int64_t> counts(const std::vector<UnitStay>& stays) {
    std::vector<std::int64_t> out;
    for (const auto& days : charged_days(stays)) out.push_back(static_cast<std::int64_t>(days.size()));
    return out;
}

// A day is charged for each Dhaka midnight a stay crosses. When the stays cross none, one day
// still goes to the first stay, so a same-day transfer gives {1, 0}. An overnight transfer gives
// the night to the stay that holds it: {0, 1}. Stays whose second field differs, v1 and v2, each
// get their own minimum day.
TEST(EpisodeDays, CountsDhakaMidnightsWithOneDayForAnAdmissionCrossingNone) {
    const struct {
        const char* name;
        std::vector<UnitStay> stays;
        std::vector<std::int64_t> days;
    } cases[] = {
        {"same day", {{"a", "v", dhaka("2026-03-01", 9), dhaka("2026-03-01", 17)}}, {1}},
        {"23:00 to 09:00", {{"a", "v", dhaka("2026-03-01", 23), dhaka("2026-03-02", 9)}}, {1}},
        {"day 1 10:00 to day 3 09:00", {{"a", "v", dhaka("2026-03-01", 10), dhaka("2026-03-03", 9)}}, {2}},
        // UTC midnight is 06:00 in Dhaka: it is not a day boundary.
        {"across 06:00 only", {{"a", "v", dhaka("2026-03-01", 1), dhaka("2026-03-01", 23, 59)}}, {1}},
        {"transfer at 15:00, then overnight",
         {{"a", "v", dhaka("2026-03-01", 8), dhaka("2026-03-01", 15)}, {"b", "v", dhaka("2026-03-01", 15), dhaka("2026-03-02", 10)}},
         {0, 1}},
        {"transfer the same day, no night",
         {{"a", "v", dhaka("2026-03-01", 8), dhaka("2026-03-01", 15)}, {"b", "v", dhaka("2026-03-01", 15), dhaka("2026-03-01", 20)}},
         {1, 0}},
        {"two admissions each get their own day",
         {{"a", "v1", dhaka("2026-03-01", 8), dhaka("2026-03-01", 9)}, {"b", "v2", dhaka("2026-03-05", 8), dhaka("2026-03-05", 9)}},
         {1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(counts(c.stays), c.days) << c.name;
    // From 23:00 on 1 March to 00:30 on 3 March crosses two midnights. Each charged day is named
    // by the date before its midnight, 1 and 2 March.
    const auto named = charged_days({{"a", "v", dhaka("2026-03-01", 23), dhaka("2026-03-03", 0, 30)}});
    EXPECT_EQ(named[0], (std::vector<sys_days>{day("2026-03-01"), day("2026-03-02")})) << "days are named by the evening";
}

TEST(EpisodeDays, BilledOrWaivedDaysNeverCountAgainAndLaterDaysFormNewRuns) {
    const std::vector<sys_days> five = {day("2026-03-01"), day("2026-03-02"), day("2026-03-03"), day("2026-03-04"),
                                        day("2026-03-05")};
    const auto runs = [](const std::vector<DayRun>& r) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const auto& x : r) out.emplace_back(format_date(x.first), x.count);
        return out;
    };
    using Runs = std::vector<std::pair<std::string, std::int64_t>>;
    // Covered runs are given as a first day and a count, and what is left comes back as runs of
    // consecutive days. Covering 3 days from 1 March leaves 4 March for 2 days; covering 3 and 4
    // March splits the rest into two runs.
    EXPECT_EQ(runs(uncovered_runs(five, {})), (Runs{{"2026-03-01", 5}}));
    EXPECT_EQ(runs(uncovered_runs(five, {{day("2026-03-01"), 3}})), (Runs{{"2026-03-04", 2}}));
    EXPECT_EQ(runs(uncovered_runs(five, {{day("2026-03-03"), 2}})), (Runs{{"2026-03-01", 2}, {"2026-03-05", 1}}));
    EXPECT_TRUE(uncovered_runs(five, {{day("2026-03-01"), 2}, {day("2026-03-03"), 3}}).empty());
}

TEST(EpisodeDays, StayReferencesRoundTrip) {
    // The reference is "BED:", the assignment id and the first day. Parsing accepts only that form
    // with a real date, so an unknown prefix, a missing id or date, and 30 February are all
    // refused.
    const std::string ref = stay_reference("4b2c0a6e-0000-4000-8000-000000000001", day("2026-03-04"));
    EXPECT_EQ(ref, "BED:4b2c0a6e-0000-4000-8000-000000000001:2026-03-04");
    const auto parsed = parse_stay_reference(ref);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->assignment_id, "4b2c0a6e-0000-4000-8000-000000000001");
    EXPECT_EQ(parsed->first, day("2026-03-04"));
    for (const char* other : {"LAB:x", "BED:", "BED:abc", "BED:abc:2026-02-30", "CHARGE:abc:2026-03-04"})
        EXPECT_FALSE(parse_stay_reference(other)) << other;
}

}  // namespace
}  // namespace vhms::billing
