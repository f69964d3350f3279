#pragma once
#include <array>
#include <string>
#include <string_view>

namespace vhms {

inline constexpr std::array<std::string_view, 9> kCanonicalRoles = {
    "super_admin", "hospital_administrator", "accountant", "doctor", "nurse",
    "lab_technologist", "pharmacist", "hr_payroll", "receptionist"};

// Maps the spellings staff records carry onto a canonical role; anything else gives "".
std::string normalize_role(std::string_view name);

}  // namespace vhms
