#pragma once
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace vhms {

// Answers written as JSON text. Every string in a Json here is valid UTF-8 already (parsed
// input or database text), so only quotes, backslashes and control characters are escaped.
void append_json_string(std::string& out, std::string_view text);
void append_json(std::string& out, const Json& value);
std::string json_text(const Json& value);

// A value that is JSON text already (rows written straight from a result): placed in an
// answer, it is written as it stands. Only for answers; nothing reads it back as a value.
Json raw_json(std::string_view text);

}  // namespace vhms
