#pragma once
#include <string>
#include <string_view>

namespace vhms::patients {

// The desk's text for an intake failure: the first table entry whose token the message contains
// (critical-care tokens before the plain bed tokens they contain), else the message itself.
std::string intake_error_text(std::string_view message);

}  // namespace vhms::patients
