#include <gtest/gtest.h>

#include "core/roles.hpp"

// normalize_role trims and ignores case. It treats spaces, hyphens and repeated separators as one
// underscore and maps aliases onto the canonical roles. It gives "" for anything it does not know,
// including an empty string.
TEST(Roles, NormalizesSpellingsOntoCanonicalRoles) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Lab-Technician ", "lab_technologist"}, {"viewer", ""},           {"", ""},
        {"Cashier", "accountant"},                 {"pathologist", "lab_technologist"},
        {"ADMIN", "hospital_administrator"},       {"hr", "hr_payroll"},     {"HR Manager", "hr_payroll"},
        {"Super  Admin", "super_admin"},           {"hospital - administrator", "hospital_administrator"},
        {"doctor", "doctor"},                      {"finance_admin", ""},
    };
    for (const auto& [raw, want] : cases) EXPECT_EQ(vhms::normalize_role(raw), want) << raw;
}
