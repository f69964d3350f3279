#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace vhms::args {

// Reading named action arguments at the edge. Absent and null read as "not given"; a value of
// the wrong type is refused with a message naming the argument, before any query runs.
std::optional<std::string> text(const Json& args, std::string_view name);
std::string text_or(const Json& args, std::string_view name, std::string fallback);
std::optional<std::int64_t> integer(const Json& args, std::string_view name);
std::int64_t integer_or(const Json& args, std::string_view name, std::int64_t fallback, std::int64_t min,
                        std::int64_t max);
std::optional<bool> boolean(const Json& args, std::string_view name);
std::optional<double> number(const Json& args, std::string_view name);
bool is_uuid(std::string_view s);
// LIKE pattern matching the text anywhere, with the text's own wildcards taken literally.
std::string contains_pattern(std::string_view text);

}  // namespace vhms::args
