/*
 * Parses comma-separated header lists for content-coding negotiation and conditional requests.
 * Members are trimmed and empty ones are skipped. Parameters after ';' are scanned for the q
 * weight, and token names compare case-insensitively.
 */
#include "core/http/negotiation.hpp"

#include <strings.h>

#include <cstdlib>
#include <string>

namespace vhms::http {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool same_token(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The q parameter of one list member's parameters; 1 when absent, 0 when unreadable.
double weight(std::string_view params) {
    while (!params.empty()) {
        const auto semi = params.find(';');
        const std::string_view param = trim(params.substr(0, semi));
        const auto eq = param.find('=');
        if (eq != std::string_view::npos && same_token(trim(param.substr(0, eq)), "q")) {
            const std::string value(trim(param.substr(eq + 1)));
            char* end = nullptr;
            const double q = std::strtod(value.c_str(), &end);
            // The whole value must parse and lie in [0, 1]. "0.5x", "2" or an empty "q=" give 0,
            // which turns the member into a refusal.
            return end && *end == '\0' && !value.empty() && q >= 0 && q <= 1 ? q : 0;
        }
        if (semi == std::string_view::npos) break;
        params.remove_prefix(semi + 1);
    }
    return 1;
}

// Calls f(member) for each comma-separated member of a header list, trimmed, skipping empties.
template <class F>
void each_member(std::string_view list, F f) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view member = trim(list.substr(0, comma));
        if (!member.empty()) f(member);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

bool accepts_coding(std::string_view accept_encoding, std::string_view coding) {
    // A weight of -1 means the header did not mention the coding, or "*", at all.
    double named = -1, any = -1;
    each_member(accept_encoding, [&](std::string_view member) {
        const auto semi = member.find(';');
        const std::string_view name = trim(member.substr(0, semi));
        const double q = semi == std::string_view::npos ? 1 : weight(member.substr(semi + 1));
        // When a coding is listed twice, the later member's weight replaces the earlier one.
        if (same_token(name, coding)) named = q;
        else if (name == "*") any = q;
    });
    // A named entry wins over "*" even with weight 0, so "br;q=0, *" refuses br. With neither
    // present, -1 gives false.
    return named >= 0 ? named > 0 : any > 0;
}

bool none_match_hits(std::string_view if_none_match, std::string_view etag) {
    bool hit = false;
    each_member(if_none_match, [&](std::string_view member) {
        // Only the member's W/ prefix is removed; after that the comparison is exact, quotes
        // included.
        if (member.starts_with("W/")) member.remove_prefix(2);
        if (member == "*" || member == etag) hit = true;
    });
    return hit;
}

}  // namespace vhms::http
