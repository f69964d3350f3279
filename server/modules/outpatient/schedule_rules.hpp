#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace vhms::outpatient {

// 0 "SUNDAY" .. 6 "SATURDAY"; any other number is "SATURDAY"; text is trimmed and upper-cased.
// Anything else (or text that is not a weekday name) gives nullopt.
std::optional<std::string> weekday_of(const Json& day);
// "9:05" and "09:05" -> "09:05"; nullopt for anything that is not a time of day.
std::optional<std::string> normalize_time(std::string_view text);

}  // namespace vhms::outpatient
