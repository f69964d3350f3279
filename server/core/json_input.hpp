#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/json.hpp"

namespace vhms {

// Copying, printing or storing a parsed value recurses once per level, so a body nested a few
// hundred thousand levels deep would overflow the stack long after parsing succeeded. No
// request of ours nests anywhere near this.
inline constexpr std::size_t kMaxJsonDepth = 64;

// True when no array or object in the text is nested deeper than `max_depth`; brackets inside
// strings do not count. Linear and without recursion, so it is safe on any input.
bool json_depth_within(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// A request body as JSON: nullopt when it is malformed or nested too deeply.
std::optional<Json> parse_request_json(std::string_view body);

}  // namespace vhms
