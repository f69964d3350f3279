#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The theatre's pure rules: no database, unit-tested.
namespace vhms::theatre {

// An instant as the page sends it: "2026-01-05T03:00:00Z" or with an offset ("+06:00"),
// seconds and fractions optional (fractions dropped). nullopt for anything else.
std::optional<std::chrono::sys_seconds> parse_instant(std::string_view text);
// "2026-01-05T03:00:00Z"
std::string format_instant(std::chrono::sys_seconds t);

bool is_anesthesia_type(std::string_view type);

// What a status change does to the booking's room: the room's new state, or nullopt when the
// change is not allowed from `from`. A surgery cancelled after its start still needs cleaning.
struct StatusStep {
    std::optional<std::string> room_after;  // unset: the room stays as it is
};
std::optional<StatusStep> status_step(std::string_view from, std::string_view to);

}  // namespace vhms::theatre
