#include "modules/patients/patients_module.hpp"

namespace vhms::patients {

void register_patients_actions(ActionRegistry&) {}

void seed_patients_demo(db::Connection&) {}

}  // namespace vhms::patients
