/*
 * Builds codes for diagnostic tests from a test's name. The stem keeps the first 16 ASCII letters
 * and digits, upper-cased. The automatic code appends an underscore and the random bytes in hex,
 * then cuts the result to 30 characters.
 */
#include "modules/diagnostics/test_codes.hpp"

#include "core/text.hpp"

namespace vhms::diagnostics {
namespace {
constexpr std::size_t kStemLength = 16;
constexpr std::size_t kCodeLength = 30;

bool latin_letter_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}  // namespace

std::string test_code_stem(std::string_view test_name) {
    std::string stem;
    for (const char c : test_name)
        if (latin_letter_or_digit(c) && stem.size() < kStemLength) stem += c;
    return stem.empty() ? "TEST" : text::ascii_upper(stem);
}

std::string automatic_test_code(std::string_view stem, std::string_view random_bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string code(stem);
    code += '_';
    for (const char b : random_bytes) {
        const auto v = static_cast<unsigned char>(b);
        code += kHex[v >> 4];
        code += kHex[v & 0x0F];
    }
    // A full stem plus the underscore is 17 characters, which leaves 13 hex digits. Six random
    // bytes (12 digits) survive whole, and a seventh byte loses its low digit.
    return code.substr(0, kCodeLength);
}

}  // namespace vhms::diagnostics
