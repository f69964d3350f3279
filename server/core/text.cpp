/*
 * Byte-level UTF-8 helpers that never decode. A byte of the form 10xxxxxx continues a character,
 * so counting or cutting only at the other bytes works in whole characters. Input is not checked
 * for valid UTF-8.
 */
#include "core/text.hpp"

namespace vhms::text {
namespace {
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if (!continuation(c)) ++n;
    return n;
}

std::string utf8_prefix(std::string_view s, std::size_t n) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < s.size(); ++end) {
        // The loop stops at the lead byte of character n+1, so all of character n's bytes are
        // kept: n=1 on "aé" stops at byte 1 and gives "a". When n is at least the character count,
        // the whole string is returned.
        if (!continuation(s[end]) && chars++ == n) break;
    }
    return std::string(s.substr(0, end));
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace vhms::text
