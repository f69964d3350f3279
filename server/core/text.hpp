#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vhms::text {

// Without the blanks (space, tab, CR, LF) at either end.
std::string trim(std::string_view s);
// Characters, not bytes: Bengali letters take three bytes each.
std::size_t utf8_length(std::string_view s);
// The first `n` characters, never cutting a character in two.
std::string utf8_prefix(std::string_view s, std::size_t n);
// a-z upper-cased; every other byte (Bengali letters included) unchanged.
std::string ascii_upper(std::string_view s);

}  // namespace vhms::text
