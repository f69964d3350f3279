#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/money.hpp"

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
// Text without its surrounding blanks; nullopt when absent or blank. Longer than `max_chars`
// characters, or holding a NUL (which the database would cut the text at), is refused with a
// message naming the field by its `label` ("Test name is too long (at most 200 characters).").
std::optional<std::string> trimmed_text(const Json& args, std::string_view name, std::string_view label,
                                        std::size_t max_chars);
// A sum in taka, as a JSON number or numeric text: not negative, at most two decimals (a
// third decimal is a typing slip to refuse, not to round away).
std::optional<Money> amount(const Json& args, std::string_view name);
bool is_uuid(std::string_view s);
// The page's key for one submission ("requestId"): a uuid, or nullopt when not given.
std::optional<std::string> request_id(const Json& args);
// LIKE pattern matching the text anywhere, with the text's own wildcards taken literally.
std::string contains_pattern(std::string_view text);

}  // namespace vhms::args
