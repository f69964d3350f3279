/*
 * Works out which Dhaka calendar days each bed, cabin or critical-care stay is charged for, then
 * finds the days no earlier line covers and names such runs with "BED:" references. A stay is
 * charged from its starting day up to, but not including, the day it ends. Stays that share an
 * admission_key are also measured as one span, and an admission whose whole span stays within one
 * Dhaka day is charged exactly one day, on the stay that starts earliest. uncovered_runs takes one
 * stay's list and groups what is left into runs of consecutive days.
 */
#include "modules/billing/episode_days.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "core/dhaka_time.hpp"

namespace vhms::billing {
namespace {

using std::chrono::sys_days;

// This maps an instant to the Dhaka date it falls on, so day boundaries are Dhaka midnights
// whatever the server's zone.
sys_days day_of(std::chrono::sys_seconds t) { return dhaka_day(std::chrono::system_clock::time_point(t)); }

}  // namespace

std::vector<std::vector<sys_days>> charged_days(const std::vector<UnitStay>& stays) {
    std::vector<std::vector<sys_days>> days(stays.size());
    struct Span {
        std::chrono::sys_seconds from, to;
        std::size_t first_stay;
    };
    std::map<std::string, Span> admissions;
    for (std::size_t i = 0; i < stays.size(); ++i) {
        const UnitStay& s = stays[i];
        // For example, a stay from 10:00 on one day to 09:00 two days later yields the first two
        // dates, one per midnight crossed. The s.to > s.from test gives a zero-length or reversed
        // stay no days.
        for (sys_days d = day_of(s.from); d < day_of(s.to) && s.to > s.from; d += std::chrono::days(1))
            days[i].push_back(d);
        // Each admission keeps its earliest start, its latest end, and the index of the stay that
        // starts earliest.
        auto [it, fresh] = admissions.try_emplace(s.admission_key, Span{s.from, s.to, i});
        if (fresh) continue;
        // A later-listed stay that starts earlier takes over as the admission's first stay, while
        // the running end is kept.
        if (s.from < it->second.from) it->second = Span{s.from, it->second.to, i};
        it->second.to = std::max(it->second.to, s.to);
    }
    for (const auto& [key, span] : admissions)
        if (day_of(span.to) <= day_of(span.from)) days[span.first_stay] = {day_of(stays[span.first_stay].from)};
    return days;
}

// Days covered by earlier runs are removed first. A run only grows when the next remaining day
// follows it directly in the given order. For example, days 1,2,3,5 with day 2 covered give runs
// {1,1}, {3,1}, {5,1}.
std::vector<DayRun> uncovered_runs(const std::vector<sys_days>& days, const std::vector<DayRun>& covered) {
    std::set<sys_days> taken;
    for (const DayRun& c : covered)
        for (std::int64_t k = 0; k < c.count; ++k) taken.insert(c.first + std::chrono::days(k));
    std::vector<DayRun> runs;
    for (const sys_days d : days) {
        if (taken.contains(d)) continue;
        if (!runs.empty() && runs.back().first + std::chrono::days(runs.back().count) == d) ++runs.back().count;
        else runs.push_back({d, 1});
    }
    return runs;
}

std::string stay_reference(std::string_view assignment_id, sys_days first) {
    return "BED:" + std::string(assignment_id) + ":" + format_date(first);
}

std::optional<StayReference> parse_stay_reference(std::string_view reference) {
    constexpr std::string_view prefix = "BED:";
    if (!reference.starts_with(prefix)) return std::nullopt;
    reference.remove_prefix(prefix.size());
    // Splitting at the last colon lets the assignment id itself contain colons. colon == 0 refuses
    // an empty assignment id.
    const auto colon = reference.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const auto day = parse_date(reference.substr(colon + 1));
    if (!day) return std::nullopt;
    return StayReference{std::string(reference.substr(0, colon)), *day};
}

}  // namespace vhms::billing
