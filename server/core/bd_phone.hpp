#pragma once
#include <string>
#include <string_view>

namespace vhms {

// Bangladeshi mobile numbers: "+880 1712-345678" and "1712345678" both become "01712345678".
std::string normalize_bd_phone(std::string_view raw);
bool is_valid_normalized_bd_phone(std::string_view phone);
// "01712345678" -> "01712-345678"; anything that is not 11 digits is returned unchanged.
std::string format_bd_phone_display(std::string_view phone);

}  // namespace vhms
