/*
 * Scans a body's bracket nesting once, linearly, before the nlohmann parser sees it, so only
 * bodies no deeper than kMaxJsonDepth are parsed.
 */
#include "core/json_input.hpp"

namespace vhms {

bool json_depth_within(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // With max_depth 1, "[[1]]" fails at the second '['. Closers met at depth 0 are
            // ignored here and left for the parser to reject.
            if (++depth > max_depth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<Json> parse_request_json(std::string_view body) {
    if (!json_depth_within(body)) return std::nullopt;
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace vhms
