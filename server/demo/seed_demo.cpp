#include "demo/seed_demo.hpp"

#include "auth/accounts.hpp"
#include "core/hospital_profile.hpp"
#include "core/log.hpp"

namespace vhms {

void seed_demo(db::Connection& owner) {
    auth::ensure_organization(owner, hospital_organization_id(), hospital_profile().at("name").get<std::string>());
    log::info("demo.seeded", {{"organization", hospital_organization_id()}});
}

}  // namespace vhms
