#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vhms::billing {

// Daily charges of bed, cabin and critical-care stays: a day is a Dhaka midnight spent in the
// unit; an admission that crosses no midnight at all is charged one day, on its first unit.

struct UnitStay {
    std::string assignment_id;
    std::string admission_key;  // the stays of one admission share it (the visit)
    std::chrono::sys_seconds from;
    std::chrono::sys_seconds to;  // vacated, else the moment the charges are computed for
};

// Per stay, in the order given: the Dhaka days (named by the date before each midnight) it is
// charged for.
std::vector<std::vector<std::chrono::sys_days>> charged_days(const std::vector<UnitStay>& stays);

struct DayRun {
    std::chrono::sys_days first;
    std::int64_t count = 0;
};

// The charged days no earlier line covers, as runs of consecutive days.
std::vector<DayRun> uncovered_runs(const std::vector<std::chrono::sys_days>& days, const std::vector<DayRun>& covered);

// "BED:<assignment>:<first day>", and back (nullopt for any other reference).
std::string stay_reference(std::string_view assignment_id, std::chrono::sys_days first);
struct StayReference {
    std::string assignment_id;
    std::chrono::sys_days first;
};
std::optional<StayReference> parse_stay_reference(std::string_view reference);

}  // namespace vhms::billing
