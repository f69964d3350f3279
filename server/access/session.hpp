#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace vhms {

// Who is signed in, for which organisation, with which roles and permission keys, and how
// strongly authenticated. An empty user or organisation means "not signed in" to every action.
struct Session {
    std::string session_id;
    std::string user_id;
    std::string email;
    Json profile = nullptr;
    std::string organization_id;
    std::vector<std::string> roles;
    std::vector<std::string> permissions;
    std::optional<std::string> aal_level;
    std::optional<std::string> next_aal_level;
    int mfa_factors_count = 0;
    // False for a user of the organisation who holds no role there: signed in, yet refused
    // everything but their own session.
    bool holds_role = false;

    bool has_user_and_organization() const { return !user_id.empty() && !organization_id.empty(); }
    // The page's session record: userId, email, profile, organizationId, roles, permissions,
    // aalLevel, nextAalLevel, mfaFactorsCount.
    Json to_json() const;
};

}  // namespace vhms
