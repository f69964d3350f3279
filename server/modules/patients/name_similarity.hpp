#pragma once
#include <string>
#include <string_view>

namespace vhms::patients {

// Lower-cased, with everything but a-z and 0-9 removed: "Md. Rahim Uddin" -> "mdrahimuddin".
// Names written only in Bengali script become empty.
std::string name_key(std::string_view name);

// Sørensen–Dice coefficient over the distinct adjacent character pairs of the two name keys:
// 1 for equal keys (two empty keys included), 0 when either key is shorter than two characters.
double name_similarity(std::string_view a, std::string_view b);

}  // namespace vhms::patients
