/*
 * Maps a free-form role name to a canonical role. It trims whitespace, lowercases ASCII letters
 * and collapses each run of spaces or hyphens into one underscore. It then resolves aliases and
 * checks kCanonicalRoles, returning an empty string when nothing matches.
 */
#include "core/roles.hpp"

#include <algorithm>
#include <utility>

namespace vhms {

std::string normalize_role(std::string_view name) {
    const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!name.empty() && is_space(name.front())) name.remove_prefix(1);
    while (!name.empty() && is_space(name.back())) name.remove_suffix(1);
    std::string s;
    bool in_run = false;
    for (char c : name) {
        if (is_space(c) || c == '-') {
            // " Lab - Technician " becomes "lab_technician", which the alias table then turns into
            // "lab_technologist".
            if (!in_run) s += '_';
            in_run = true;
            continue;
        }
        in_run = false;
        s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
        {"cashier", "accountant"},       {"pathologist", "lab_technologist"},
        {"lab_technician", "lab_technologist"}, {"admin", "hospital_administrator"},
        {"hr", "hr_payroll"},            {"hr_manager", "hr_payroll"}};
    for (const auto& [alias, role] : kAliases)
        if (s == alias) return std::string(role);
    if (std::find(kCanonicalRoles.begin(), kCanonicalRoles.end(), s) != kCanonicalRoles.end()) return s;
    return {};
}

}  // namespace vhms
