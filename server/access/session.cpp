/*
 * Turns a Session into the page's JSON record, sending null instead of an empty string or an
 * absent optional for the identity and assurance fields.
 */
#include "access/session.hpp"

namespace vhms {
namespace {
// Empty text means unset throughout Session, so it goes out as null.
Json nullable(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }
Json nullable(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }
}  // namespace

Json Session::to_json() const {
    return {{"userId", nullable(user_id)},
            {"email", nullable(email)},
            {"profile", profile},
            {"organizationId", nullable(organization_id)},
            {"roles", roles},
            {"permissions", permissions},
            {"aalLevel", nullable(aal_level)},
            {"nextAalLevel", nullable(next_aal_level)},
            {"mfaFactorsCount", mfa_factors_count}};
}

}  // namespace vhms
