#include "modules/outpatient/outpatient_module.hpp"

namespace vhms::outpatient {

void register_outpatient_actions(ActionRegistry&) {}

void seed_outpatient_demo(db::Connection&) {}

}  // namespace vhms::outpatient
