/*
 * Builds the hospital profile once from embedded JSON and applies each build override that is not
 * empty. The result and the organisation id are cached in function-local statics, so later calls
 * return the same objects without parsing again.
 */
#include "core/hospital_profile.hpp"

#include <string_view>

namespace vhms::embedded {
extern const std::string_view hospital_json, hospital_code_override, hospital_reg_no_override, currency_override;
}

namespace vhms {

const Json& hospital_profile() {
    static const Json profile = [] {
        Json p = Json::parse(embedded::hospital_json);
        if (!embedded::hospital_code_override.empty()) p["code"] = embedded::hospital_code_override;
        if (!embedded::hospital_reg_no_override.empty()) p["regNo"] = embedded::hospital_reg_no_override;
        // An empty regNo, still empty after its override, falls back to the dghsFacilityId value.
        if (p["regNo"].get<std::string>().empty()) p["regNo"] = p["dghsFacilityId"];
        if (!embedded::currency_override.empty()) p["currency"] = embedded::currency_override;
        return p;
    }();
    return profile;
}

const std::string& hospital_organization_id() {
    // at() throws when the profile has no "id", and that exception escapes the first call.
    static const std::string id = hospital_profile().at("id").get<std::string>();
    return id;
}

}  // namespace vhms
