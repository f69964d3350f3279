#pragma once
#include <string>
#include <string_view>

// The bed board's pure rules: no database, unit-tested.
namespace vhms::inpatient {

// Longest texts the inventory and board forms may store.
inline constexpr std::size_t kMaxUnitNumber = 40;
inline constexpr std::size_t kMaxShortText = 80;
inline constexpr std::size_t kMaxLongText = 2000;

bool is_cabin_type(std::string_view type);

// "Bed MW-105 already exists in the inventory. Choose another number."
std::string number_taken_text(bool bed, std::string_view number);

// The desk's text for a claim-module token ("BED_NOT_VACANT" -> "Selected bed is not vacant
// or has been assigned concurrently."); any other text is returned as it stands.
std::string claim_refusal_text(std::string_view token);

}  // namespace vhms::inpatient
