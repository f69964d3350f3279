#pragma once
#include <string>
#include <string_view>

namespace vhms::diagnostics {

// The letters and digits of the name (A-Z, a-z, 0-9), upper-cased, at most 16 of them;
// "TEST" when nothing is left (a name written only in Bengali).
std::string test_code_stem(std::string_view test_name);

// stem + "_" + the random bytes as upper-case hexadecimal digits, cut to 30 characters:
// LIPIDPROFILE_3FA91C.
std::string automatic_test_code(std::string_view stem, std::string_view random_bytes);

}  // namespace vhms::diagnostics
