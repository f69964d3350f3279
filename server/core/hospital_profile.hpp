#pragma once
#include <string>

#include "core/json.hpp"

namespace vhms {

// The hospital profile shared with the client, with the build's overrides applied.
const Json& hospital_profile();
// The organisation anonymous pages and boards act for.
const std::string& hospital_organization_id();

}  // namespace vhms
